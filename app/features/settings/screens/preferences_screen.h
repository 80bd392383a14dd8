// "/settings/preferences": dark mode, the (always on) push-notification switch and the
// interface language. It stores nothing itself: the theme and language cells do.
#pragma once

#include "shared/widgets/scroll_page.h"

#include "core/state/cell.h"

namespace kesto {

class SettingsTile;
class ToggleSwitch;

struct LanguageChoice {
    const char* displayName;  // also the stored value
    const char* key;          // its name in the interface's language
    const char* nativeName;
};
// The five languages in the order offered.
const QList<LanguageChoice>& languageChoices();
// A display name in the current language / in its own; any other name unchanged.
QString localizedLanguageName(const QString& displayName);
QString languageNativeName(const QString& displayName);

class PreferencesScreen : public ScrollPage {
    Q_OBJECT
public:
    explicit PreferencesScreen(CellContainer& cells, QWidget* parent = nullptr);
    SettingsTile* darkModeTile() const { return m_dark; }
    SettingsTile* languageTile() const { return m_language; }
    ToggleSwitch* darkSwitch() const { return m_darkSwitch; }
    ToggleSwitch* pushSwitch() const { return m_pushSwitch; }
    // The picker sheet's rows as display names (the sheet must be open).
    void showLanguagePicker();

private:
    void retranslate();
    SettingsTile* m_dark;
    SettingsTile* m_push;
    SettingsTile* m_language;
    ToggleSwitch* m_darkSwitch;
    ToggleSwitch* m_pushSwitch;
    CellSubscription m_themeSub;
    CellSubscription m_languageSub;
};

}  // namespace kesto
