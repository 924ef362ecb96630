#include "savers/engine/programs.hpp"

namespace talvenik {

namespace {

constexpr std::string_view saver2_banner[] = {
    "\xC9\xCD\xCD\xBB \xCD\xCB\xCD\xCB\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
    "\xC8\xCD\xCD\xBC \xCD\xCA\xCD\xCA\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
};

}  // namespace

const std::array<SaverProgram, 6> saver_programs = {{
    {"saver1",
     "Single and double line box pieces following a smoothed value field.",
     Seeding::prompt,
     &saver1_params,
     '1',
     {},
     false},
    {"saver2", "The eleven double line box pieces following a smoothed value field.",
     Seeding::prompt, &saver2_params, '2', saver2_banner, false},
    {"saver3",
     "A field of dots in reverse video, then a bouncing walker leaving spinner glyphs.",
     Seeding::bounce,
     nullptr,
     '3',
     {},
     false},
    {"saver4",
     "Inside a double frame, every visit turns the spinner in that cell one position on.",
     Seeding::prompt,
     &saver4_params,
     '4',
     {},
     true},
    {"shadewalk",
     "A shade ramp in a double frame; only a trail of the last 2400 cells stays.",
     Seeding::clock,
     &shadewalk_params,
     0,
     {},
     false},
    {"fillwalk",
     "A shade ramp in a double frame, slowly filling the screen.",
     Seeding::clock,
     &fillwalk_params,
     0,
     {},
     false},
}};

const SaverProgram* find_saver(std::string_view name) {
  for (const SaverProgram& program : saver_programs)
    if (program.name == name) return &program;
  return nullptr;
}

}  // namespace talvenik
