// The process-wide dark flag. The theme notifier writes it, the theme and every screen's
// colour choice read it. It lives below the UI layer so the notifier can set it headless.
#pragma once

namespace kesto::themeFlag {

bool isDark();
void setDark(bool dark);

}  // namespace kesto::themeFlag
