/*
 * Lays out a bank account's card from texts that are already formatted. lookOf() picks one of two
 * fixed sets of measures and bankCardBody() builds the same structure from either. It returns the
 * balance label beside the body, so a caller can reach it without searching the children.
 */
#include "features/banking/widgets/bank_card.h"

#include "core/localization/app_localization.h"
#include "core/theme/neumorphic_theme.h"
#include "features/banking/widgets/bank_logo_view.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kesto {

namespace {

struct TextLook {
    int size;
    QFont::Weight weight;
    TextLabel::Tone tone;
};

// Holds whatever differs between the two cards, which keeps size tests out of the layout code.
struct CardLook {
    int logo, logoText;
    int topSpacing, namesSpacing;
    TextLook upper, lower;
    int caption, balance;
};

// The values follow the member order of CardLook. The emphasis is swapped: the list stresses the
// lower line (18 bold against 12), the header the upper one (20 bold against 14). The statics
// outlive each call, so returning a reference is sound.
const CardLook& lookOf(BankCardSize size) {
    static const CardLook list{50, 26, 14, 2, {12, QFont::Bold, TextLabel::Tone::Secondary},
                               {18, QFont::Bold, TextLabel::Tone::Primary}, 14, 20};
    static const CardLook header{56, 32, 16, 3, {20, QFont::Bold, TextLabel::Tone::Primary},
                                 {14, QFont::Normal, TextLabel::Tone::Secondary}, 15, 24};
    return size == BankCardSize::ListCard ? list : header;
}

TextLabel* label(const QString& text, const TextLook& look, QWidget* parent) {
    return new TextLabel(text, look.size, look.weight, look.tone, parent);
}

}  // namespace

// The body has no parent, so the caller must place it in a widget or delete it. A badge becomes a
// child of the body through the layout and is deleted with it.
BankCardBody bankCardBody(const BankCardTexts& texts, BankCardSize size, QWidget* badge) {
    const CardLook& look = lookOf(size);
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(look.topSpacing);
    auto* logo = new BankLogoView(look.logo, look.logoText, body);
    logo->setObjectName(QStringLiteral("bankLogo"));
    logo->setLogoUrl(texts.logoUrl);
    top->addWidget(logo);
    auto* names = new QVBoxLayout;
    names->setSpacing(look.namesSpacing);
    auto* upper = label(texts.upper, look.upper, body);
    auto* lower = label(texts.lower, look.lower, body);
    // Equal stretches above and below centre the two lines against the logo.
    names->addStretch(1);
    names->addWidget(upper);
    names->addWidget(lower);
    names->addStretch(1);
    top->addLayout(names, 1);
    if (badge) top->addWidget(badge, 0, Qt::AlignTop);
    v->addLayout(top);

    auto* line = new QFrame(body);
    line->setFixedHeight(1);
    QColor lineColor = NeumorphicTheme::colors().textSecondary;
    lineColor.setAlpha(50);
    // HexArgb keeps the alpha, which the plain colour name would drop: #808080 at alpha 50 is
    // written #32808080.
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(lineColor.name(QColor::HexArgb)));
    v->addWidget(line);

    auto* bottom = new QHBoxLayout;
    auto* caption = new TextLabel(tx("current_balance"), look.caption, QFont::Normal, TextLabel::Tone::Secondary, body);
    auto* balance = new TextLabel(texts.balance, look.balance, QFont::Bold, TextLabel::Tone::Primary, body);
    bottom->addWidget(caption);
    bottom->addStretch(1);
    bottom->addWidget(balance);
    v->addLayout(bottom);
    return {body, balance};
}

}  // namespace kesto
