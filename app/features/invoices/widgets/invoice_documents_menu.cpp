/*
 * Builds the bottom sheets for an invoice's documents and runs the share and print operations
 * behind them. A tapped tile closes its sheet, and its index then selects the operation. Each
 * operation is a coroutine that reads the company and the invoice rows afresh, hands them to a PDF
 * or receipt service and reports through a snack bar on the screen. The two share operations use
 * one busy flag, raised before their first suspension. The menu or its screen may vanish during a
 * wait, so operations check their guarded pointers before touching either again.
 */
#include "features/invoices/widgets/invoice_documents_menu.h"

#include "core/localization/app_localization.h"

#include "core/services/invoice_pdf_service.h"
#include "core/services/invoice_template.h"
#include "core/state/app_providers.h"
#include "features/auth/data/current_company.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/invoices/data/invoice_document_data.h"
#include "features/invoices/widgets/sheet_glyphs.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <QCoro/QCoroFuture>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kesto {

namespace {

QString describe(const std::exception& e) {
    // An AppException supplies its own text form; other exceptions fall back to what(), read as
    // UTF-8.
    if (const auto* app = dynamic_cast<const AppException*>(&e)) return app->textForm();
    return QString::fromUtf8(e.what());
}

struct TileSpec {
    SheetGlyph glyph;
    // Colours carry their alpha in the top byte, so 0xFF1A56DB is fully opaque and goes through
    // QColor::fromRgba.
    QRgb color;
    const char* title;
    const char* subtitle;
};

// Header (glyph and title), the muted line, then the tiles; a tile closes the sheet and
// starts its operation after the sheet has gone.
BottomSheet* openSheet(QWidget* anchor, SheetGlyph glyph, const QString& title, const QString& line,
                       const QList<TileSpec>& tiles, const std::function<void(int)>& onPick) {
    const auto& c = NeumorphicTheme::colors();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("documentsSheet"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QLabel(title);
    head->setObjectName(QStringLiteral("sheetTitle"));
    // The indent reserves 34 px at the reading side: 24 for the glyph drawn by the filter below
    // and a gap of 10 before the title.
    head->setIndent(34);
    head->setProperty("glyph", int(glyph));
    column->addWidget(head);
    column->addSpacing(6);
    auto* muted = new QLabel(line);
    muted->setObjectName(QStringLiteral("sheetLine"));
    muted->setWordWrap(true);
    column->addWidget(muted);
    column->addSpacing(14);
    QList<DocumentSheetTile*> made;
    for (const TileSpec& t : tiles) {
        auto* tile = new DocumentSheetTile(int(t.glyph), QColor::fromRgba(t.color), QString::fromUtf8(t.title),
                                           QString::fromUtf8(t.subtitle));
        column->addWidget(tile);
        column->addSpacing(6);
        // Kept in the order of the specs, because a tile's position here is the index passed to
        // onPick.
        made.append(tile);
    }
    // Title and line at the reading side: right in Arabic and Urdu, whatever script the text
    // is in (the glyph sits in the indent on that side).
    const Qt::Alignment side = Qt::AlignAbsolute | Qt::AlignVCenter | (isRTL() ? Qt::AlignRight : Qt::AlignLeft);
    head->setAlignment(side);
    muted->setAlignment(side);
    // The colours are written into the style sheet when the sheet opens, while the tiles look
    // theirs up on each paint.
    content->setStyleSheet(QStringLiteral("QLabel#sheetTitle { color: %1; font-size: 17px; font-weight: 700; }"
                                          "QLabel#sheetLine { color: %2; font-size: 13px; }")
                               .arg(c.textPrimary.name(), c.textSecondary.name()));
    // The title's glyph sits in the label's indent.
    class GlyphPainter : public QObject {
    public:
        using QObject::QObject;
        // Draws the glyph first and returns false, so the label still gets the event and paints
        // its text. The painter ends with the inner block, before the label opens its own.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                auto* label = static_cast<QLabel*>(o);
                QPainter p(label);
                // The glyph's side comes from the label's layout direction and the title's from
                // isRTL(); the two must agree for the glyph to land in the indent.
                const bool rtl = label->layoutDirection() == Qt::RightToLeft;
                const QRectF box(rtl ? label->width() - 24 : 0, (label->height() - 24) / 2.0, 24, 24);
                paintSheetGlyph(p, SheetGlyph(label->property("glyph").toInt()), box,
                                QColor::fromRgba(NeumorphicTheme::brandColor), rtl);
            }
            return false;
        }
    };
    head->installEventFilter(new GlyphPainter(head));
    BottomSheet* sheet = BottomSheet::open(anchor, content, 600);
    for (int i = 0; i < made.size(); ++i) {
        // With the sheet as context, the connection ends when the sheet is destroyed.
        QObject::connect(made[i], &DocumentSheetTile::tapped, sheet, [sheet, onPick, i] {
            sheet->dismiss();
            // The zero timer runs the pick from the event loop, after this click handler has
            // returned. It copies onPick and the index and has no need of the sheet.
            QTimer::singleShot(0, [onPick, i] { onPick(i); });
        });
    }
    return sheet;
}

}  // namespace

DocumentSheetTile::DocumentSheetTile(int glyph, QColor color, QString title, QString subtitle, QWidget* parent)
    : TapSurface(parent), m_glyph(glyph), m_color(color), m_title(std::move(title)), m_subtitle(std::move(subtitle)) {
    // The row is drawn wholly in paintEvent without child labels, so the title is also given as
    // the accessible name.
    setObjectName(QStringLiteral("documentTile"));
    setAccessibleName(m_title);
    connect(this, &TapSurface::clicked, this, &DocumentSheetTile::tapped);
    setMinimumHeight(72);
}

void DocumentSheetTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& c = NeumorphicTheme::colors();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Half a pixel in on each side puts the outline on pixel centres and inside the widget. A 420
    // by 72 tile gives a rectangle from 0.5 to 419.5 across, centred at y 36.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = NeumorphicTheme::isDark() ? QColor::fromRgb(0x2E2E42) : QColor::fromRgb(0xF5F7FA);
    // Hover and keyboard focus share one highlight: lighter on the dark theme, slightly darker on
    // the light one. Focus alone also gets the outline below.
    if (isHovered() || hasFocusRing()) fill = NeumorphicTheme::isDark() ? fill.lighter(118) : fill.darker(104);
    p.setPen(hasFocusRing() ? QPen(m_color, 1.4) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 14, 14);
    QColor tint = m_color;
    tint.setAlpha(NeumorphicTheme::isDark() ? 60 : 30);
    // Glyph tile and chevron swap ends in right-to-left layouts. At 420 px wide the tile spans
    // 12.5 to 56.5 left to right, and 363.5 to 407.5 mirrored.
    const QRectF tile(rtl ? r.right() - 12 - 44 : r.left() + 12, r.center().y() - 22, 44, 44);
    paintTintedTile(p, SheetGlyph(m_glyph), tile, m_color, tint);
    const QRectF chevron(rtl ? r.left() + 12 : r.right() - 12 - 18, r.center().y() - 9, 18, 18);
    paintSheetGlyph(p, SheetGlyph::ChevronEnd, chevron, c.textSecondary, rtl);
    // The text takes what lies between the two. At 420 px wide it runs from 70.5 to 379.5, or 40.5
    // to 349.5 mirrored, 309 px either way.
    const double textLeft = rtl ? chevron.right() + 10 : tile.right() + 14;
    const double textRight = rtl ? tile.left() - 14 : chevron.left() - 10;
    const QRectF textBox(textLeft, r.top() + 12, textRight - textLeft, r.height() - 24);
    QFont title = font();
    title.setPixelSize(15);
    title.setBold(true);
    QFont sub = font();
    sub.setPixelSize(12);
    const Qt::Alignment side = rtl ? Qt::AlignRight : Qt::AlignLeft;
    const QFontMetricsF tm(title), sm(sub);
    // Title, a gap of 3 and subtitle are centred as one block. With line heights of 18 and 15 the
    // block is 36 high, so around y 36 the title starts at 18 and the subtitle at 39.
    const double total = tm.height() + 3 + sm.height();
    const double top = textBox.center().y() - total / 2;
    p.setFont(title);
    p.setPen(c.textPrimary);
    p.drawText(QRectF(textBox.left(), top, textBox.width(), tm.height()), int(side | Qt::AlignVCenter),
               tm.elidedText(m_title, Qt::ElideRight, textBox.width()));
    p.setFont(sub);
    p.setPen(c.textSecondary);
    p.drawText(QRectF(textBox.left(), top + tm.height() + 3, textBox.width(), sm.height()), int(side | Qt::AlignVCenter),
               sm.elidedText(m_subtitle, Qt::ElideRight, textBox.width()));
}

InvoiceDocumentsMenu::InvoiceDocumentsMenu(CellContainer& cells, QWidget* screen, QString invoiceId, Loader loader)
    : QObject(screen), m_cells(cells), m_screen(screen), m_invoiceId(std::move(invoiceId)), m_loader(std::move(loader)) {
    // A loader passed in replaces the database entirely. The default may capture this because the
    // function is a member and lives no longer than the menu.
    if (!m_loader) {
        m_loader = [this](const QString& companyId) {
            return InvoiceDocumentData::load(*m_cells.read(databaseProvider), companyId, m_invoiceId);
        };
    }
}

BottomSheet* InvoiceDocumentsMenu::showShareFormatSheet() {
    // The pick arrives later from the event loop, when the menu may already be destroyed, so the
    // callback holds a guarded pointer instead of this.
    QPointer<InvoiceDocumentsMenu> self(this);
    return openSheet(m_screen, SheetGlyph::Share, QStringLiteral("Share Invoice / Receipt"),
                     QStringLiteral("Select the format you want to share with your customer:"),
                     {{SheetGlyph::PdfPage, 0xFF1A56DB, "Standard A4 PDF Invoice",
                       "Full A4 page with business theme, bank info & itemized table"},
                      {SheetGlyph::Slip, 0xFF0E9F6E, "58mm Thermal Slip",
                       "2-inch compact slip design \u00B7 Quick sharing on WhatsApp"},
                      {SheetGlyph::Slip, 0xFF7E3AF2, "80mm Thermal Slip",
                       "3-inch wide slip format \u00B7 High density item columns"}},
                     [self](int i) {
                         if (!self) return;
                         // Indexes follow the tile list above: 0 is A4, 1 is 58 mm, 2 is 80 mm.
                         // Reordering the tiles means changing this too. The returned task can be
                         // dropped, since a QCoro task starts at once and runs on by itself.
                         if (i == 0) self->shareInvoiceA4();
                         else self->shareThermalReceipt(i == 1 ? ThermalRollSize::mm58 : ThermalRollSize::mm80);
                     });
}

BottomSheet* InvoiceDocumentsMenu::showPrintOptionsSheet() {
    QPointer<InvoiceDocumentsMenu> self(this);
    return openSheet(m_screen, SheetGlyph::Print, QStringLiteral("Print Thermal Slip / Receipt"),
                     QStringLiteral("Select your thermal printer paper roll size for instant POS printing."),
                     {{SheetGlyph::Print, 0xFF0E9F6E, "58mm Thermal Receipt",
                       "2-inch compact roll \u00B7 Standard mini POS & Bluetooth printers"},
                      {SheetGlyph::Print, 0xFF7E3AF2, "80mm Thermal Receipt",
                       "3-inch wide roll \u00B7 Full columns, restaurant & retail desk POS"}},
                     [self](int i) {
                         // Two tiles only, so 0 is 58 mm here, unlike in the share sheet.
                         if (self) self->printReceipt(i == 0 ? ThermalRollSize::mm58 : ThermalRollSize::mm80);
                     });
}

void InvoiceDocumentsMenu::setSharing(bool sharing) {
    // Listeners hear only real changes of the flag.
    if (m_sharing == sharing) return;
    m_sharing = sharing;
    emit sharingChanged(sharing);
}

// Defined here because the header only forward-declares InvoiceDocumentData, which must be
// complete to be a member.
struct InvoiceDocumentsMenu::Rows {
    Company company;
    InvoiceDocumentData data;
};

QCoro::Task<InvoiceDocumentsMenu::Rows> InvoiceDocumentsMenu::read() {
    std::optional<Company> current;
    try {
        current = co_await currentCompanyFuture(m_cells);
    } catch (const AppException&) {
        // Replaces the original AppException with one fixed message, which the calling operation
        // shows after its own prefix. Other exception types pass through unchanged.
        throw AppException(QStringLiteral("Company data not found"));
    }
    const QFuture<InvoiceDocumentData> rows = m_loader(current->id());
    InvoiceDocumentData data = co_await rows;
    co_return Rows{*current, std::move(data)};
}

QCoro::Task<> InvoiceDocumentsMenu::shareInvoiceA4() {
    // Checked and set before the first co_await, so a second tap cannot slip in between. Both
    // share operations test the same flag.
    if (m_sharing) co_return;
    QPointer<InvoiceDocumentsMenu> self(this);
    setSharing(true);
    try {
        const Rows rows = co_await read();
        // With the menu gone there is no flag left to clear and no member may be read, so the
        // coroutine just ends.
        if (!self) co_return;
        const InvoiceTemplate chosen = m_cells.read(invoiceTemplateProvider);
        // rows lives in the coroutine frame, so it stays valid until the awaited future has
        // finished.
        const QFuture<std::optional<QString>> done = InvoicePdfService::generateAndSendInvoice(
            rows.company, rows.data.customer, rows.data.invoice, rows.data.lines, rows.data.bankAccount, chosen);
        const std::optional<QString> path = co_await done;
        // An empty path shows no message, but sharing still ends below.
        if (self && self->m_screen && path)
            SnackBar::show(self->m_screen, QStringLiteral("PDF saved to: ") + *path, SnackBar::Kind::Success);
    } catch (const std::exception& e) {
        if (self && self->m_screen)
            SnackBar::show(self->m_screen, QStringLiteral("Could not send invoice: ") + describe(e), SnackBar::Kind::Error);
    }
    // Reached after success and after a caught failure alike, so an error does not leave sharing
    // blocked.
    if (self) self->setSharing(false);
}

QCoro::Task<> InvoiceDocumentsMenu::shareThermalReceipt(ThermalRollSize size) {
    if (m_sharing) co_return;
    QPointer<InvoiceDocumentsMenu> self(this);
    // Raises the same flag as the A4 share, so either one blocks the other.
    setSharing(true);
    try {
        const Rows rows = co_await read();
        if (!self) co_return;
        const QFuture<QString> done = ThermalReceiptService::shareReceipt(rows.data.bankAccount, rows.company,
                                                                          rows.data.customer, rows.data.invoice, rows.data.lines, size);
        const QString path = co_await done;
        // No share sheet shows for itself on a desktop: the message says where the slip is.
        if (self && self->m_screen)
            SnackBar::show(self->m_screen, QStringLiteral("PDF saved to: ") + path, SnackBar::Kind::Success);
    } catch (const std::exception& e) {
        if (self && self->m_screen)
            SnackBar::show(self->m_screen, QStringLiteral("Could not share thermal receipt: ") + describe(e),
                           SnackBar::Kind::Error);
    }
    if (self) self->setSharing(false);
}

// Neither tests nor sets the sharing flag, so prints may overlap each other or a share.
QCoro::Task<> InvoiceDocumentsMenu::printReceipt(ThermalRollSize size) {
    QPointer<InvoiceDocumentsMenu> self(this);
    try {
        const Rows rows = co_await read();
        if (!self) co_return;
        const QFuture<void> done = ThermalReceiptService::printReceipt(rows.data.bankAccount, rows.company, rows.data.customer,
                                                                       rows.data.invoice, rows.data.lines, size);
        // Success is silent here; only a failure brings a message.
        co_await done;
    } catch (const std::exception& e) {
        if (self && self->m_screen)
            SnackBar::show(self->m_screen, QStringLiteral("Could not generate receipt: ") + describe(e),
                           SnackBar::Kind::Error);
    }
}

}  // namespace kesto
