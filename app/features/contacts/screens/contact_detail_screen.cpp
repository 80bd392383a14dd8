/*
 * Builds the page of one contact and keeps its header card and document table in step with two
 * watched cells, the contact's and its history's. The constructor creates the widgets, subscribes
 * to the cells and finishes with retranslate(), which sets every fixed text and then calls
 * contactChanged() and historyChanged() for the first fill. Those two take nothing from the
 * notification: they read the cell again, so cell changes and language changes share one path. The
 * kind, fixed at construction, chooses the history source, the texts and the colours.
 * m_documentIds runs parallel to the table rows and is what openRow() uses to turn a row into a
 * route.
 */
#include "features/contacts/screens/contact_detail_screen.h"

#include "core/localization/app_localization.h"
#include "core/routing/router_provider.h"
#include "core/utils/currency_utils.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "core/utils/app_exception.h"
#include "features/contacts/data/contacts_providers.h"
#include "features/contacts/widgets/contact_style.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/detail_card.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kesto {

namespace {

// The common shape of a bill and an invoice, with texts ready to show except the status, which
// stays as stored because both its label and its colour are derived from it.
struct HistoryRow {
    QString id, date, number, status, amount;
};

// Compares the stored status word, never its translation. A status not named here falls through to
// orange. The grey for "cancelled" has an alpha of 138 out of 255, about 54 percent, over white in
// dark mode and black otherwise.
QColor statusColor(const QString& status) {
    if (status == QStringLiteral("paid")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Green);
    if (status == QStringLiteral("sent")) return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Blue);
    if (status == QStringLiteral("cancelled"))
        return NeumorphicTheme::isDark() ? QColor(255, 255, 255, 138) : QColor(0, 0, 0, 138);
    return NeumorphicTheme::swatch(NeumorphicTheme::Swatch::Orange);
}

// The table's cells and headings take absolute sides: the header does not mirror a leading
// alignment by itself in right-to-left layouts.
Qt::Alignment startSide() { return Qt::AlignAbsolute | Qt::AlignVCenter | (isRTL() ? Qt::AlignRight : Qt::AlignLeft); }
// The mirror of startSide(): amounts sit at the right edge in a left-to-right language and at the
// left edge in a right-to-left one. The answer depends on the current language, so alignments must
// be set again after a change.
Qt::Alignment endSide() { return Qt::AlignAbsolute | Qt::AlignVCenter | (isRTL() ? Qt::AlignLeft : Qt::AlignRight); }

QString amountText(const QString& currency, double total) { return CurrencyUtils::formatPlain(currency, total); }

}  // namespace

// The kind is worked out from the path once and stays for the life of the screen; the
// subscriptions below rely on that, as they are never switched.
ContactDetailScreen::ContactDetailScreen(CellContainer& cells, QString id, const QString& location, QWidget* parent)
    : ScrollPage(cells, 976, parent), m_id(std::move(id)), m_kind(contactKindForLocation(location)) {
    setObjectName(QStringLiteral("ContactDetailScreen"));
    setFillsHeight(true);
    QVBoxLayout* column = this->column();
    column->setContentsMargins(16, 0, 16, 8);
    column->setSpacing(0);

    // Header card: avatar, then name, e-mail and phone.
    m_card = new DetailCard(56);
    m_card->title()->setObjectName(QStringLiteral("detailName"));
    m_email = m_card->addLine(QStringLiteral("detailEmail"));
    m_phone = m_card->addLine(QStringLiteral("detailPhone"));
    column->addWidget(m_card);
    column->addSpacing(8);
    // Created without text because the wording depends on kind and language; retranslate()
    // supplies it.
    m_historyTitle = heading({}, QStringLiteral("historyTitle"));
    column->addWidget(m_historyTitle);

    // The four columns are date, number, status and amount. Their order is repeated in the header
    // labels and in historyChanged(), and index 3 is tested in both places to align the amount, so
    // a column change must touch all of them.
    m_table = new QTableWidget(0, 4);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setFocusPolicy(Qt::StrongFocus);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(44);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_table->horizontalHeader()->setMinimumHeight(42);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setCursor(Qt::PointingHandCursor);
    // As tall as its rows, up to the room there is; the card ends with the last row.
    m_table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { openRow(row); });
    // Enter is caught through the filter, so the keyboard can open a row just as a click does.
    m_table->installEventFilter(this);
    auto* tableCard = new NeumorphicBox(m_table);
    tableCard->setInsets(QMargins(6, 6, 6, 6));
    tableCard->setRadius(16);
    m_historyBody = new AsyncView(tableCard);
    m_historyBody->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    column->addWidget(m_historyBody);
    // Takes up the height left over, so a short history stays directly under its title.
    column->addStretch(1);

    m_cells.listen(contactProvider({m_id, m_kind}), this, [this](const auto&) { contactChanged(); });
    // Only the history that fits the kind is watched; historyChanged() must make the same choice
    // when it reads.
    if (m_kind == supplierKind)
        m_cells.listen(supplierBillsProvider(m_id), this, [this](const auto&) { historyChanged(); });
    else
        m_cells.listen(customerInvoicesProvider(m_id), this, [this](const auto&) { historyChanged(); });
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, &ContactDetailScreen::retranslate);
    // Comes last because it uses the card, the title, the table and the history body, which must
    // all exist by now.
    retranslate();
}

StateStack* ContactDetailScreen::body() const { return pageView(); }
StateStack* ContactDetailScreen::historyBody() const { return m_historyBody; }
QString ContactDetailScreen::nameText() const { return m_card->title()->fullText(); }
QString ContactDetailScreen::emailText() const { return m_email->fullText(); }
QString ContactDetailScreen::phoneText() const { return m_phone->fullText(); }

void ContactDetailScreen::retranslate() {
    setLayoutDirection(textDirection());
    const bool supplier = m_kind == supplierKind;
    setTitle(tx(supplier ? "supplier_details" : "customer_details"));
    m_historyTitle->setText(tx(supplier ? "purchase_history" : "sales_history"));
    m_table->setHorizontalHeaderLabels(
        {tx("date"), tx(supplier ? "bill_number" : "invoice_number"), tx("status"), tx("amount")});
    // Alignment belongs to the header items, which exist only once the labels are set, and the
    // sides swap when the language changes direction.
    for (int column = 0; column < 4; ++column)
        if (auto* heading = m_table->horizontalHeaderItem(column)) heading->setTextAlignment(column == 3 ? endSide() : startSide());
    restyleTable();
    // The "no e-mail" and "no phone" texts, the status labels and the cell alignments also depend
    // on the language, so both parts are filled again from the values the cells hold.
    contactChanged();
    historyChanged();
}

bool ContactDetailScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With no current row this passes -1, which openRow() ignores. Returning true keeps
            // the key from the table's own handling.
            openRow(m_table->currentRow());
            return true;
        }
    }
    return ScrollPage::eventFilter(watched, event);
}

void ContactDetailScreen::changeEvent(QEvent* event) {
    // The new style sheet is set on the table, not on this screen, so restyling does not lead back
    // into this handler.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyleTable();
    ScrollPage::changeEvent(event);
}

void ContactDetailScreen::restyleTable() {
    const auto& c = NeumorphicTheme::colors();
    // One contact colour serves twice: at 5 percent behind the headings and at 16 percent behind
    // the selected row, so the selection stands out more.
    QColor tint = contactColor(m_kind);
    tint.setAlphaF(0.05);
    QColor selected = contactColor(m_kind);
    selected.setAlphaF(0.16);
    QColor line = c.textSecondary;
    line.setAlphaF(0.18);
    const auto rgba = [](const QColor& x) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(x.red()).arg(x.green()).arg(x.blue()).arg(x.alphaF());
    };
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { background: transparent; color: %1; border: none; outline: none; }"
                       "QTableWidget::item { border-bottom: 1px solid %4; padding: 0 12px; }"
                       "QTableWidget::item:selected { background: %3; color: %1; }"
                       "QHeaderView::section { background: %2; color: %1; border: none; padding: 0 12px;"
                       "  font-weight: 600; }")
            .arg(c.textPrimary.name(), rgba(tint), rgba(selected), rgba(line)));
}

void ContactDetailScreen::contactChanged() {
    const auto contact = m_cells.read(contactProvider({m_id, m_kind}));
    pageView()->show(contact);
    // Without a value the card keeps its former texts; pageView() has already been given the state
    // to show.
    if (!contact.valueOrNull()) return;
    const ContactDetail& d = contact.value();
    m_card->setMark(new LetterAvatar(avatarLetter(d.name), contactColor(m_kind), 28, 0.15));
    m_card->title()->setText(d.name);
    // NULL shows the "none" text; an empty text stays an empty line.
    m_email->setText(d.email ? *d.email : tx("no_email"));
    m_phone->setText(d.phone ? *d.phone : tx("no_phone"));
}

// Reduces either document type to HistoryRow, then shows one of four outcomes: error, busy, the
// "no history" message or the table. An error is tested first, so it wins over rows.
void ContactDetailScreen::historyChanged() {
    std::exception_ptr error;
    std::optional<QList<HistoryRow>> rows;
    auto take = [&](const auto& value, auto toRow) {
        if (value.hasError()) {
            error = value.error();
        } else if (value.hasValue()) {
            QList<HistoryRow> list;
            for (const auto& document : value.value()) list.append(toRow(document));
            rows = std::move(list);
        }
    };
    if (m_kind == supplierKind)
        take(m_cells.read(supplierBillsProvider(m_id)), [](const Bill& b) {
            return HistoryRow{b.id(), b.billDate(), b.billNumber(), b.status(), amountText(b.currency(), b.total())};
        });
    else
        take(m_cells.read(customerInvoicesProvider(m_id)), [](const Invoice& i) {
            return HistoryRow{i.id(), i.invoiceDate(), i.invoiceNumber(), i.status(), amountText(i.currency(), i.total())};
        });
    if (error) {
        m_historyBody->showError(failureText(error));
        return;
    }
    // Neither an error nor a value means the history is still loading.
    if (!rows) {
        m_historyBody->showBusy();
        return;
    }
    if (rows->isEmpty()) {
        // The ids are emptied together with the rows, so no row index can lead to a document of an
        // earlier list.
        m_documentIds.clear();
        m_table->setRowCount(0);
        m_historyBody->showMessage(tx("no_history_found"));
        return;
    }
    m_documentIds.clear();
    // The rows must exist before the cells are set, since QTableWidget does not place an item
    // outside its range.
    m_table->setRowCount(int(rows->size()));
    QFont statusFont = NeumorphicTheme::font();
    statusFont.setPixelSize(12);
    statusFont.setWeight(QFont::Bold);
    for (int r = 0; r < rows->size(); ++r) {
        const HistoryRow& h = rows->at(r);
        m_documentIds.append(h.id);
        // The table owns each item once it is set and deletes the one it replaces. The pointer is
        // returned so that the status cell can be styled further.
        auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(column == 3 ? endSide() : startSide());
            m_table->setItem(r, column, item);
            return item;
        };
        cell(0, h.date);
        cell(1, h.number);
        // In the reader's language where the status has a text ("PAID", "مدفوعة").
        QTableWidgetItem* status = cell(2, tx(h.status).toUpper());
        status->setFont(statusFont);
        status->setForeground(statusColor(h.status));
        cell(3, h.amount);
    }
    m_historyBody->showContent();
}

void ContactDetailScreen::openRow(int row) {
    // Refuses -1 and any row without an id. For a supplier, a row whose id is "a1" opens
    // "/purchases/detail/a1"; for a customer, "/invoices/detail/a1".
    if (row < 0 || row >= m_documentIds.size()) return;
    const QString prefix = m_kind == supplierKind ? QStringLiteral("/purchases/detail/") : QStringLiteral("/invoices/detail/");
    m_cells.read(routerProvider)->push(prefix + m_documentIds.at(row));
}

}  // namespace kesto
