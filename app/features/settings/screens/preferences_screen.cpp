/*
 * Shows three tiles, for dark mode, notifications and language, whose values live in cells outside
 * the page. A flip or a pick goes to the cell's notifier, and the subscriptions made in the
 * constructor bring the new value back to the switch or the tile. The language picker is a bottom
 * sheet built afresh on each opening from languageChoices, the table that the two name functions
 * also search.
 */
#include "features/settings/screens/preferences_screen.h"

#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "core/theme/neumorphic_theme.h"
#include "features/settings/widgets/settings_tile.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/text_label.h"
#include "shared/widgets/toggle_switch.h"

#include <QVBoxLayout>

namespace kesto {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The source strings are UTF-8, and only nativeName goes beyond ASCII.
const QList<LanguageChoice>& languageChoices() {
    static const QList<LanguageChoice> choices = {
        {"English", "english", "English"},
        {"Spanish", "spanish", "Español"},
        {"Urdu", "urdu", "اردو"},
        {"Arabic", "arabic", "العربية"},
        {"French", "french", "Français"},
    };
    return choices;
}

// Finds the entry by its display name and translates its key: "Spanish" gives tx("spanish"), while
// a name outside the table, such as "German", comes back as it is.
QString localizedLanguageName(const QString& displayName) {
    for (const auto& choice : languageChoices())
        if (displayName == QLatin1String(choice.displayName)) return tx(choice.key);
    return displayName;
}

QString languageNativeName(const QString& displayName) {
    // The display names are ASCII, so a Latin-1 comparison is enough; the native names need
    // fromUtf8, or "Español" and the Arabic script would come out garbled.
    for (const auto& choice : languageChoices())
        if (displayName == QLatin1String(choice.displayName)) return QString::fromUtf8(choice.nativeName);
    return displayName;
}

PreferencesScreen::PreferencesScreen(CellContainer& cells, QWidget* parent) : ScrollPage(cells, 680, parent) {
    setObjectName(QStringLiteral("PreferencesScreen"));
    setFallback(QStringLiteral("/settings"));
    const auto swatch = [](NeumorphicTheme::Swatch s) { return NeumorphicTheme::swatch(s); };

    m_dark = new SettingsTile(AppIcon::Moon, swatch(NeumorphicTheme::Swatch::Indigo), {}, {});
    m_dark->setObjectName(QStringLiteral("darkModeTile"));
    m_darkSwitch = new ToggleSwitch;
    m_darkSwitch->setObjectName(QStringLiteral("darkModeSwitch"));
    m_dark->setTrailing(m_darkSwitch);
    column()->addWidget(m_dark);

    m_push = new SettingsTile(AppIcon::Bell, swatch(NeumorphicTheme::Swatch::Orange), {}, {});
    m_push->setObjectName(QStringLiteral("pushTile"));
    m_pushSwitch = new ToggleSwitch;
    m_pushSwitch->setObjectName(QStringLiteral("pushSwitch"));
    m_pushSwitch->setOn(true);
    m_push->setTrailing(m_pushSwitch);
    column()->addWidget(m_push);

    m_language = new SettingsTile(AppIcon::Globe, swatch(NeumorphicTheme::Swatch::Teal), {}, {});
    m_language->setObjectName(QStringLiteral("languageTile"));
    column()->addWidget(m_language);
    column()->addStretch(1);

    // The switch only asks; the theme cell decides and the switch follows it.
    connect(m_darkSwitch, &ToggleSwitch::flipped, this,
            [this](bool wanted) { m_cells.notifier(themeModeProvider).toggle(wanted); });
    // Always on: the switch does not change anything.
    connect(m_pushSwitch, &ToggleSwitch::flipped, this, [this](bool) { m_pushSwitch->setOn(true); });
    connect(m_language, &SettingsTile::clicked, this, &PreferencesScreen::showLanguagePicker);

    m_themeSub = m_cells.listen(themeModeProvider, this, [this](bool dark) { m_darkSwitch->setOn(dark); }, true);
    // The tile's value comes from the language cell and its labels from AppLocalization, so a
    // change in either one refreshes the texts.
    m_languageSub = m_cells.listen(languageProvider, this, [this](const QString&) { retranslate(); }, true);
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &PreferencesScreen::retranslate);
    retranslate();
}

void PreferencesScreen::retranslate() {
    setTitle(tx("preferences"));
    m_dark->setTitle(tx("dark_mode"));
    m_dark->setSubtitle({});
    m_push->setTitle(tx("push_notifications"));
    m_push->setSubtitle({});
    m_language->setTitle(tx("language"));
    m_language->setSubtitle({});
    m_language->setValueText(localizedLanguageName(m_cells.read(languageProvider)));
}

void PreferencesScreen::showLanguagePicker() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("languagePicker"));
    content->setLayoutDirection(textDirection());
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(20, 8, 20, 20);
    list->setSpacing(8);
    auto* title = new TextLabel(tx("select"), 18, QFont::Bold);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    list->addWidget(title);
    // This is the stored display name. The row that equals it gets the check mark and the success
    // colour; if the stored name is not in the table, no row is marked.
    const QString current = m_cells.read(languageProvider);
    BottomSheet* sheet = nullptr;
    QList<SettingsTile*> rows;
    for (const auto& choice : languageChoices()) {
        const QString name = QString::fromLatin1(choice.displayName);
        auto* row = new SettingsTile(name == current ? AppIcon::Check : AppIcon::Globe,
                                     name == current ? NeumorphicTheme::success() : NeumorphicTheme::colors().brand,
                                     localizedLanguageName(name), languageNativeName(name));
        row->setObjectName(QStringLiteral("language_") + name);
        list->addWidget(row);
        // Kept for the second loop: the click handlers need the sheet, which exists only once the
        // finished content has been handed to BottomSheet::open.
        rows << row;
    }
    sheet = BottomSheet::open(this, content);
    QPointer<BottomSheet> guard(sheet);
    for (int i = 0; i < rows.size(); ++i) {
        // The rows were added in table order, so index i stands for the same language in both
        // lists. Leaving out or sorting rows above would break this match.
        const QString name = QString::fromLatin1(languageChoices().at(i).displayName);
        connect(rows.at(i), &SettingsTile::clicked, this, [this, guard, name] {
            m_cells.notifier(languageProvider).setLanguage(name);
            // The sheet can be gone by the time this runs, and the QPointer is then null.
            if (guard) guard->dismiss();
        });
    }
}

}  // namespace kesto
