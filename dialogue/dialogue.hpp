// Everything a program that links the dialogue library can call.
#pragma once

#include "console/fixed_text.hpp"
#include "console/output.hpp"
#include "console/services.hpp"
#include "console/terminal.hpp"
#include "dialogue/choose_format.hpp"
#include "dialogue/clock_seed.hpp"
#include "dialogue/color_menu.hpp"
#include "dialogue/color_scheme.hpp"
#include "dialogue/detect_format.hpp"
#include "dialogue/file_control.hpp"
#include "dialogue/heading.hpp"
#include "dialogue/help.hpp"
#include "dialogue/preview.hpp"
#include "dialogue/read_answer.hpp"
#include "dialogue/screen_state.hpp"
#include "dialogue/text.hpp"
