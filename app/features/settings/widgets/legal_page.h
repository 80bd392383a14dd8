// A page of legal text drawn from its document: the header with a link to the online version,
// the gradient banner, every section in a raised card, and the closing line in a tinted box.
// A section is numbered on a blue square before its title, or in its title ("1. Agreement").
//
//   TermsOfServiceScreen::TermsOfServiceScreen(CellContainer& cells, QWidget* parent)
//       : LegalPage(cells, termsOfService(), {.webPath = "/terms.html", .accent = teal, .icon = AppIcon::Gavel,
//                                            .numbers = LegalLook::Numbers::InTitle, .name = "terms"}, parent) {
//       column()->addWidget(moreCard);  // what the page adds below its sections
//       column()->addStretch(1);
//   }
#pragma once

#include "shared/widgets/app_icons.h"
#include "shared/widgets/scroll_page.h"

#include <QColor>

namespace kesto {

struct LegalDocument;
struct LegalSection;

struct LegalLook {
    enum class Numbers { OnSquare, InTitle };
    QString webPath{};  // the online version on the support website
    QColor accent{};    // the banner runs from it to a darker shade
    int darker = 150;
    AppIcon icon = AppIcon::Shield;
    Numbers numbers = Numbers::OnSquare;
    QString name{};  // the cards are named <name>Section_<number>, the boxes <name>Highlight
    int width = 820;
};

class LegalPage : public ScrollPage {
    Q_OBJECT
public:
    LegalPage(CellContainer& cells, const LegalDocument& document, const LegalLook& look, QWidget* parent = nullptr);
    // Hands the online version to the external browser.
    void openOnline() const;

private:
    QString m_webPath;
};

// One section's card: its number and title, the body, the bullets, the note, the highlight.
QWidget* legalSectionCard(const LegalSection& section, LegalLook::Numbers numbers, const QString& name);

}  // namespace kesto
