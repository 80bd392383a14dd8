/*
 * Builds a page of legal text from plain data: the constructor adds the banner, then a card for
 * each section in document order, then the closing line if there is one. The cards come from a
 * free function that needs no page, and the highlight inside a card and the closing line share one
 * helper for their tinted box. Once built, the content stays as it is; a click on the header's
 * action opens the online version.
 */
#include "features/settings/widgets/legal_page.h"

#include "core/platform/platform.h"
#include "core/theme/neumorphic_theme.h"
#include "features/settings/data/legal_texts.h"
#include "features/settings/widgets/info_card.h"
#include "shared/widgets/icon_button.h"
#include "shared/widgets/screen_header.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace kesto {

namespace {

// Bold blue for a highlight, plain italics for the closing line; both in a tinted box.
TextLabel* tinted(const QString& text, bool bold, const QString& name) {
    auto* label = new TextLabel(text, 14, bold ? QFont::Bold : QFont::Normal);
    // The closing line and a highlight in a section get the same object name, so with the name
    // "terms" a search for "termsHighlight" can find several labels.
    label->setObjectName(name + QStringLiteral("Highlight"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setItalic(!bold);
    const QColor brand = NeumorphicTheme::colors().brand;
    label->setColor(bold ? brand : NeumorphicTheme::colors().textPrimary);
    label->setContentsMargins(14, 12, 14, 12);
    label->setBox(NeumorphicTheme::withAlpha(brand, 0.08), NeumorphicTheme::withAlpha(brand, 0.35), 12);
    return label;
}

// Appends its row to the card's body, so it has to run before the paragraphs are added, or the
// heading would end up below them.
void addNumberOnSquare(InfoCard* card, const LegalSection& section) {
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* number = new TextLabel(section.number, 13, QFont::Bold);
    number->setColor(Qt::white);
    number->setAlignment(Qt::AlignCenter);
    number->setFixedSize(28, 28);
    number->setBox(NeumorphicTheme::colors().brand, std::nullopt, 7);
    head->addWidget(number);
    auto* title = new TextLabel(section.title, 16, QFont::Bold);
    title->setWordWrap(true);
    // The stretch gives the title all the width the fixed 28-pixel square leaves, and long titles
    // wrap inside it.
    head->addWidget(title, 1);
    card->body()->addLayout(head);
}

}  // namespace

QWidget* legalSectionCard(const LegalSection& section, LegalLook::Numbers numbers, const QString& name) {
    const bool inTitle = numbers == LegalLook::Numbers::InTitle;
    // Number "3" and title "Payment" give "3. Payment"; otherwise the card gets an empty title and
    // addNumberOnSquare supplies the heading.
    auto* card = new InfoCard(inTitle ? section.number + QStringLiteral(". ") + section.title : QString());
    card->setObjectName(name + QStringLiteral("Section_") + section.number);
    if (!inTitle) addNumberOnSquare(card, section);
    card->addParagraph(section.body);
    for (const QString& bullet : section.bullets) card->addBullet(bullet);
    if (section.note) {
        TextLabel* note = card->addParagraph(*section.note);
        note->setObjectName(name + QStringLiteral("Note"));
        note->setTone(TextLabel::Tone::Secondary);
        note->setPixelSize(12);
        note->setItalic(true);
    }
    // Both the flag and the text are needed: either one alone adds no box.
    if (section.highlighted && section.highlightText) card->addWidget(tinted(*section.highlightText, true, name));
    return card;
}

LegalPage::LegalPage(CellContainer& cells, const LegalDocument& document, const LegalLook& look, QWidget* parent)
    : ScrollPage(cells, look.width, parent), m_webPath(look.webPath) {
    setFallback(QStringLiteral("/settings"));
    setTitle(document.title);
    auto* web = new IconButton(AppIcon::OpenInNew);
    web->setObjectName(QStringLiteral("openWebsiteAction"));
    web->setToolTip(QStringLiteral("View on official website"));
    connect(web, &IconButton::clicked, this, &LegalPage::openOnline);
    header()->addAction(web);

    // QColor::darker takes a percentage: the default 150 divides the brightness by 1.5, so a value
    // of 240 becomes 160.
    column()->addWidget(new GradientBanner(look.accent, look.accent.darker(look.darker), look.icon, document.bannerTitle,
                                           document.bannerLines, document.bannerBadge));
    for (const LegalSection& section : document.sections) column()->addWidget(legalSectionCard(section, look.numbers, look.name));
    if (document.closing) column()->addWidget(tinted(*document.closing, false, look.name));
}

void LegalPage::openOnline() const { Platform::urlLauncher().open(supportPage(m_webPath)); }

}  // namespace kesto
