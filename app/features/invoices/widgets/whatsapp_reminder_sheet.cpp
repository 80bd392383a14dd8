/*
 * Builds the reminder sheet, acts on what the user leaves in it, and implements the service's
 * showReminderSheet. The constructor turns the records into text in the fields, and from then on
 * the fields are the data: copyText and send read them, not the invoice. showReminderSheet creates
 * the content, opens a BottomSheet around it and then calls setSheet, because Cancel and Send
 * dismiss the sheet through that pointer. Complaints about the number appear on the sheet itself,
 * those about opening WhatsApp on the caller, since the sheet has been dismissed by then.
 */
#include "features/invoices/widgets/whatsapp_reminder_sheet.h"

#include "core/platform/platform.h"
#include "core/services/whatsapp_reminder_service.h"
#include "core/theme/neumorphic_theme.h"
#include "features/invoices/widgets/sheet_glyphs.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

namespace kesto {

namespace {

QColor green() { return QColor::fromRgba(WhatsAppReminderSheet::whatsAppGreen); }

// Leaves room at the start of a field for a painted glyph.
class GlyphField : public QLineEdit {
public:
    // The glyph takes x from 8 to 26, so a margin of 30 leaves 4 pixels before the text.
    explicit GlyphField(SheetGlyph glyph) : m_glyph(glyph) { setTextMargins(30, 0, 0, 0); }

protected:
    // The constructor sets the left-to-right margins; when the direction changes, the room moves
    // to the side where paintEvent then puts the glyph.
    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::LayoutDirectionChange)
            layoutDirection() == Qt::RightToLeft ? setTextMargins(0, 0, 30, 0) : setTextMargins(30, 0, 0, 0);
        QLineEdit::changeEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        // The field paints itself first; its background would otherwise cover the glyph.
        QLineEdit::paintEvent(e);
        QPainter p(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Centred vertically. Right to left the box runs from 30 to 12 pixels before the right
        // edge, inside the mirrored margin.
        const QRectF box(rtl ? width() - 30 : 8, (height() - 18) / 2.0, 18, 18);
        paintSheetGlyph(p, m_glyph, box, NeumorphicTheme::colors().textSecondary);
    }

private:
    SheetGlyph m_glyph;
};

// The pixmap is 32 wide but shown at 16, which leaves enough pixels for a display of double
// density. The button has no parent yet; it gets one when its row joins the sheet's layout.
QPushButton* glyphButton(const QString& text, SheetGlyph glyph, const QColor& color) {
    auto* button = new QPushButton(text);
    button->setIcon(sheetGlyphIcon(glyph, color, 32));
    button->setIconSize(QSize(16, 16));
    return button;
}

}  // namespace

// The records are read here and not kept, so a later change to the invoice or customer does not
// reach an open sheet. Only the caller is remembered, for messages after the sheet is dismissed.
WhatsAppReminderSheet::WhatsAppReminderSheet(QWidget* caller, const Invoice& invoice, const Customer& customer,
                                             const Company& company, const std::optional<BankAccount>& bankAccount)
    : m_caller(caller) {
    setObjectName(QStringLiteral("whatsAppReminderSheet"));
    const auto& c = NeumorphicTheme::colors();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: chat tile, title and subtitle.
    auto* header = new QHBoxLayout();
    header->setSpacing(0);
    // The layout mirrors this gap in a right-to-left direction, and paintEvent moves the tile to
    // the same side. The 48 must match the tile's width there; 14 is the space before the titles.
    header->addSpacing(48 + 14);  // the tile is painted there
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_title = new QLabel(QStringLiteral("WhatsApp Invoice Reminder"));
    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_sub = new QLabel(QStringLiteral("Invoice #") + invoice.invoiceNumber() + QStringLiteral(" - ") + customer.name());
    m_sub->setObjectName(QStringLiteral("sheetSubtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_sub);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(20);

    auto* phoneLabel = new QLabel(QStringLiteral("Recipient Phone Number"));
    phoneLabel->setObjectName(QStringLiteral("fieldLabel"));
    column->addWidget(phoneLabel);
    column->addSpacing(8);
    m_phone = new GlyphField(SheetGlyph::Phone);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setPlaceholderText(QStringLiteral("e.g. 923001234567 or +15551234567"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // Shown as stored, or empty when the customer has no number; cleaning waits until send.
    m_phone->setText(customer.phone().value_or(QString()));
    m_phone->setMinimumHeight(44);
    column->addWidget(m_phone);
    column->addSpacing(16);

    auto* previewRow = new QHBoxLayout();
    auto* previewLabel = new QLabel(QStringLiteral("Message Preview"));
    previewLabel->setObjectName(QStringLiteral("fieldLabel"));
    previewRow->addWidget(previewLabel, 1);
    m_copy = glyphButton(QStringLiteral("Copy Text"), SheetGlyph::Copy, green().darker(130));
    m_copy->setObjectName(QStringLiteral("copyTextButton"));
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setFlat(true);
    previewRow->addWidget(m_copy);
    column->addLayout(previewRow);
    column->addSpacing(8);

    m_message = new QPlainTextEdit();
    m_message->setObjectName(QStringLiteral("messageField"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_message->setFont(mono);
    // A starting text: the user may edit it, and both Copy and Send take the edited version.
    m_message->setPlainText(WhatsAppReminderService::buildReminderMessage(bankAccount, company, customer, invoice));
    m_message->setFixedHeight(7 * QFontMetrics(mono).lineSpacing() + 18);
    // Tab leaves the message for the next control instead of typing a tab character.
    m_message->setTabChangesFocus(true);
    column->addWidget(m_message);
    column->addSpacing(20);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setMinimumHeight(46);
    m_send = glyphButton(QStringLiteral("Send via WhatsApp"), SheetGlyph::Send, Qt::white);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setCursor(Qt::PointingHandCursor);
    m_send->setMinimumHeight(46);
    m_send->setDefault(true);
    // Stretch 1 to 2: Send gets twice Cancel's share of the row.
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_send, 2);
    column->addLayout(buttons);

    const QString ink = c.textPrimary.name(), muted = c.textSecondary.name();
    const QString fieldFill = NeumorphicTheme::isDark() ? QStringLiteral("#1E1E2C") : QStringLiteral("#F3F5F8");
    const QString border = NeumorphicTheme::isDark() ? QStringLiteral("#3A3A4E") : QStringLiteral("#DDE2EA");
    // The selectors match the object names set above, so renaming a widget drops its style. One
    // call of arg fills all six markers: %1 ink, %2 muted, %3 field fill, %4 border, %5 green and
    // %6 the darker green that the copy glyph has too. A new colour needs a new marker and its
    // value at the same position in the list.
    setStyleSheet(QStringLiteral(
                      "QLabel#sheetTitle { color: %1; font-size: 17px; font-weight: 700; }"
                      "QLabel#sheetSubtitle { color: %2; font-size: 12px; }"
                      "QLabel#fieldLabel { color: %1; font-size: 13px; font-weight: 600; }"
                      "QLineEdit, QPlainTextEdit { background: %3; color: %1; border: 1px solid %4; border-radius: 12px;"
                      " padding: 8px 10px; font-size: 14px; }"
                      "QLineEdit:focus, QPlainTextEdit:focus { border-color: %5; }"
                      "QPushButton#copyTextButton { color: %6; border: none; font-size: 12px; font-weight: 600;"
                      " padding: 4px; background: transparent; }"
                      "QPushButton#cancelButton { color: %1; background: transparent; border: 1.5px solid %4;"
                      " border-radius: 12px; padding: 8px 18px; font-size: 14px; font-weight: 600; }"
                      "QPushButton#cancelButton:hover { background: %3; }"
                      "QPushButton#sendButton { color: white; background: %5; border: none; border-radius: 12px;"
                      " padding: 8px 18px; font-size: 14px; font-weight: 700; }"
                      "QPushButton#sendButton:hover { background: #1EBE5A; }"
                      "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }"
                      "QScrollBar::handle:vertical { background: %4; border-radius: 3px; min-height: 30px; }"
                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                      .arg(ink, muted, fieldFill, border, green().name(), green().darker(130).name()));

    connect(m_copy, &QPushButton::clicked, this, &WhatsAppReminderSheet::copyText);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // The pointer is null until setSheet has been called; the button then does nothing.
        if (m_sheet) m_sheet->dismiss();
    });
    connect(m_send, &QPushButton::clicked, this, &WhatsAppReminderSheet::send);
}

// The width is ignored: no label here wraps, so the layout's preferred height holds for any width.
int WhatsAppReminderSheet::heightForWidth(int) const { return layout()->sizeHint().height(); }

void WhatsAppReminderSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Only the tile is painted by hand; the labels and fields are child widgets and draw
    // themselves. Theme and direction are read at each paint.
    QColor tint = green();
    tint.setAlpha(NeumorphicTheme::isDark() ? 50 : 34);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF tile(rtl ? width() - 48 : 0, 0, 48, 48);
    paintTintedTile(p, SheetGlyph::Chat, tile, green().darker(110), tint);
}

void WhatsAppReminderSheet::copyText() {
    // Takes the text as it stands, with the user's edits. The phone number is not checked for
    // this, and the sheet stays open.
    Platform::clipboard().setText(m_message->toPlainText());
    SnackBar::show(this, QStringLiteral("Message copied to clipboard"), SnackBar::Kind::Plain, 2000);
}

// The order matters: check the number, copy what is needed into locals, dismiss the sheet, then
// open WhatsApp. After the dismissal no member is used, so the rest works whether or not this
// widget still exists.
void WhatsAppReminderSheet::send() {
    const QString phone = WhatsAppReminderService::cleanPhoneNumber(m_phone->text().trimmed());
    // The length is that of the cleaned number, not of the typed text. A number that is too short
    // leaves the sheet open with the input in place, ready to be corrected.
    if (phone.size() < WhatsAppReminderService::minimumPhoneLength) {
        SnackBar::show(this, QStringLiteral("Please enter a valid phone number with country code."),
                       SnackBar::Kind::Warning, 4000);
        return;
    }
    const QString text = m_message->toPlainText();
    // A QPointer of its own, which turns null if the caller is destroyed while WhatsApp is being
    // opened.
    QPointer<QWidget> caller = m_caller;
    if (m_sheet) m_sheet->dismiss();
    // Cleaned once above: cleaning again would strip a second "00" from "0000...".
    const auto result = WhatsAppReminderService::sendCleaned(phone, text);
    // With the caller gone there is no widget left to carry a message, so the result is dropped.
    if (!caller) return;
    // Two outcomes are reported: couldNotOpen with a fixed hint, failed with the error's own text.
    // Anything else ends silently.
    if (result.outcome == WhatsAppReminderService::SendOutcome::couldNotOpen)
        SnackBar::show(caller, QStringLiteral("Could not open WhatsApp. Please check if WhatsApp is installed."),
                       SnackBar::Kind::Error, 4000);
    else if (result.outcome == WhatsAppReminderService::SendOutcome::failed)
        SnackBar::show(caller, QStringLiteral("Failed to open WhatsApp: ") + result.error, SnackBar::Kind::Error);
}

QFuture<void> WhatsAppReminderService::showReminderSheet(QWidget* parent, const Invoice& invoice,
                                                         const Customer& customer, const Company& company,
                                                         const std::optional<BankAccount>& bankAccount) {
    // Shared with the lambda below, which keeps the promise alive after this function has
    // returned.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* content = new WhatsAppReminderSheet(parent, invoice, customer, company, bankAccount);
    BottomSheet* sheet = BottomSheet::open(parent, content, 620);
    // Has to follow open(), which creates the sheet; before this call Cancel and Send would find
    // no sheet to dismiss.
    content->setSheet(sheet);
    // The future finishes when the sheet reports that it closed, after Cancel as after Send, so it
    // does not tell whether a message went out. If the sheet is destroyed without that signal, the
    // lambda goes with it, and QPromise's destructor cancels the future.
    QObject::connect(sheet, &BottomSheet::closed, sheet, [promise] { promise->finish(); });
    return promise->future();
}

}  // namespace kesto
