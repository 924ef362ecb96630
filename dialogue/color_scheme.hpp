// The seven colour schemes, the no-colour setting and their configuration
// file "C:\QRB.INI" (else "QRB.INI" in the current folder).
#pragma once

namespace talvenik {

void apply_scheme(char code);
void load_saved_scheme(char mode);

}  // namespace talvenik
