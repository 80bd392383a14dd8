/*
 * Shows the current company's journal as a list of cards, kept up to date by a watch on the
 * repository. render() starts a new watch when the company id changes; each delivery or error is
 * stored in m_entries and followed by refresh(). Cards are built from the stored entries, and
 * every card then starts its own read of the entry's lines, which are added to it when they
 * arrive.
 */
#include "features/general_ledger/screens/journal_entries_screen.h"

#include "core/routing/router_provider.h"
#include "core/localization/app_localization.h"
#include "core/state/app_providers.h"
#include "core/state/when_finished.h"
#include "core/theme/neumorphic_box.h"
#include "core/theme/neumorphic_theme.h"
#include "shared/widgets/async_view.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/row_column.h"
#include "core/utils/currency_utils.h"
#include "features/general_ledger/data/general_ledger_providers.h"
#include "features/general_ledger/widgets/ledger_widgets.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kesto {

namespace {

const QColor kGreen(0xFF4CAF50);
const QColor kOrange(0xFFFF9800);
const QColor kRed(0xFFF44336);
const QColor kBlue(0xFF2196F3);
// Used both for the card's box and for the painted strip, so that the tint follows the box's
// rounded corners.
constexpr int kCardRadius = 16;
constexpr int kBatch = 25;  // cards built per step as the list scrolls
constexpr int kJournalListMaxWidth = 980;

// The card's inside: a strip tinted with the accent along the rounded top, then the body.
class EntryCardBody : public QWidget {
public:
    // The strip is kept only to read its geometry while painting. The caller puts it into this
    // widget's layout.
    EntryCardBody(const QColor& accent, QWidget* strip) : m_accent(accent), m_strip(strip) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a strip 50 high at
        // the top has bottom 49, and the tint must be 50 high.
        const QRectF r(0, 0, width(), m_strip->geometry().bottom() + 1);
        QPainterPath top;
        top.moveTo(r.bottomLeft());
        top.lineTo(r.left(), r.top() + kCardRadius);
        // Qt counts angles counterclockwise from three o'clock, so starting at 180 and sweeping
        // -90 runs clockwise from the left edge to the top edge. The second arc carries on from 90
        // to the right edge. The bottom corners stay square, where the body continues.
        top.arcTo(QRectF(r.left(), r.top(), 2 * kCardRadius, 2 * kCardRadius), 180, -90);
        top.lineTo(r.right() - kCardRadius, r.top());
        top.arcTo(QRectF(r.right() - 2 * kCardRadius, r.top(), 2 * kCardRadius, 2 * kCardRadius), 90, -90);
        top.lineTo(r.bottomRight());
        top.closeSubpath();
        p.fillPath(top, NeumorphicTheme::withAlpha(m_accent, NeumorphicTheme::isDark() ? 0.13 : 0.1));
    }

private:
    QColor m_accent;
    QWidget* m_strip;
};

}  // namespace

// The source must be exactly "invoice", while the description is searched in lower case and
// anywhere in the text. "Cash Deposit" is therefore green from any source, and "Office rent" from
// another source is orange.
QColor JournalEntriesScreen::accentOf(const JournalEntry& entry) {
    const QString text = entry.description().toLower();
    const bool incoming = entry.source() == QLatin1String("invoice") || text.contains(QLatin1String("payment received")) ||
                          text.contains(QLatin1String("deposit"));
    return incoming ? kGreen : kOrange;
}

JournalEntriesScreen::JournalEntriesScreen(CellContainer& cells, QWidget* parent) : ListScreen(cells, std::nullopt, parent) {
    setObjectName(QStringLiteral("JournalEntriesScreen"));
    framePage(cells.read(routerProvider).get());
    setTitle(tx("journal_entries"));
    m_rows = new RowColumn(kJournalListMaxWidth, kBatch);
    m_rows->setObjectName(QStringLiteral("journalList"));
    setListContent(m_rows);
    listView()->setEmptyText(tx("no_data"));
    connect(&AppLocalization::instance(), &AppLocalization::languageChanged, this, [this] {
        setTitle(tx("journal_entries"));
        listView()->setEmptyText(tx("no_data"));
    });
    followCompany(QStringLiteral("no_business"), [this](const Company* company) { render(company); });
}

int JournalEntriesScreen::cardCount() const { return m_rows->rowCount(); }

// Like the account list, it keeps the running watch while the company id stays the same and only
// shows the stored entries again.
void JournalEntriesScreen::render(const Company* company) {
    if (!company) {
        // Drops the watch together with the id, so that the same company coming back starts a new
        // one.
        m_entriesWatch = {};
        m_entriesCompanyId.clear();
        return;
    }
    m_currency = company->baseCurrency();  // the company's, not the entry's
    if (company->id() != m_entriesCompanyId) {
        m_entriesCompanyId = company->id();
        // Removes the previous company's entries before the new watch starts. In this order, a
        // result delivered during watchAll() would not be wiped out afterwards.
        m_entries = {};
        m_entriesWatch = m_cells.read(glRepositoryProvider)
                             ->watchAll(
                                 m_entriesCompanyId, this,
                                 [this](const QList<JournalEntry>& entries) {
                                     m_entries = AsyncValue<QList<JournalEntry>>::data(entries);
                                     refresh();
                                 },
                                 [this](std::exception_ptr error) {
                                     m_entries = AsyncValue<QList<JournalEntry>>::error(error);
                                     refresh();
                                 });
    }
    // The second argument decides when the list counts as empty and the "no_data" text applies.
    listView()->show(m_entries, [](const QList<JournalEntry>& entries) { return entries.isEmpty(); });
    // Without a value the existing cards stay untouched. An empty list does have a value, so it
    // goes on and sets zero rows.
    if (!m_entries.hasValue()) return;
    const QList<JournalEntry> entries = m_entries.value();
    // Cards are built in batches of kBatch as the list scrolls, so the builder may run long after
    // this call and holds its own copy of the entries.
    m_rows->setRows(int(entries.size()), [this, entries](int i) { return buildEntryCard(entries[i]); });
}

// Returns the card before its lines are known. Everything else comes from the entry itself, and
// the lines area fills in when the read finishes.
QWidget* JournalEntriesScreen::buildEntryCard(const JournalEntry& entry) {
    const QColor accent = accentOf(entry);
    const bool dark = NeumorphicTheme::isDark();
    // Shifts the accent away from the background for legible text: brighter on dark, slightly
    // darker on light.
    const QColor accentInk = dark ? accent.lighter(120) : accent.darker(108);

    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("entryHeader"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(18, 12, 18, 10);
    auto* ids = new QVBoxLayout;
    ids->setSpacing(1);
    auto* reference = new TextLabel(entry.refNumber(), 14, QFont::Bold);
    reference->setColor(accentInk);
    reference->setObjectName(QStringLiteral("entryReference"));
    reference->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    auto* date = new TextLabel(entry.entryDate(), 11, QFont::Normal, TextLabel::Tone::Secondary);
    date->setObjectName(QStringLiteral("entryDate"));
    date->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    ids->addWidget(reference);
    ids->addWidget(date);
    stripRow->addLayout(ids, 1);
    // Only the exact status "posted" is green; any other status is orange.
    auto* status = new Badge(entry.status().toUpper(), entry.status() == QLatin1String("posted") ? kGreen : kOrange);
    status->setObjectName(QStringLiteral("statusBadge"));
    stripRow->addWidget(status, 0, Qt::AlignVCenter);

    auto* body = new EntryCardBody(accent, strip);
    auto* column = new QVBoxLayout(body);
    // With zero margins the strip starts at the body's top-left corner and spans its width, as
    // EntryCardBody's painting assumes.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);

    auto* details = new QVBoxLayout;
    details->setContentsMargins(18, 12, 18, 14);
    details->setSpacing(10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* description = new TextLabel(entry.description(), 15, QFont::Bold);
    description->setObjectName(QStringLiteral("entryDescription"));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    top->addWidget(description, 1);
    auto* source = new Badge(entry.source().toUpper(), NeumorphicTheme::withAlpha(kBlue, 0.8));
    source->setObjectName(QStringLiteral("sourceBadge"));
    top->addWidget(source, 0, Qt::AlignVCenter);
    details->addLayout(top);
    details->addWidget(new Divider);

    // A widget of its own for the lines, so they can be added later in the right place and the
    // callback has an object to be tied to.
    auto* linesHolder = new QWidget;
    linesHolder->setObjectName(QStringLiteral("entryLines"));
    auto* lines = new QVBoxLayout(linesHolder);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    details->addWidget(linesHolder);
    column->addLayout(details);

    // The callback gets a copy, so the amounts keep the currency the card was built with even if
    // m_currency changes before the lines arrive.
    const QString currency = m_currency;
    const QColor debitInk = dark ? kGreen.lighter(115) : NeumorphicTheme::swatch(NeumorphicTheme::Swatch::DeepGreen);
    const QColor creditInk = dark ? kRed.lighter(120) : NeumorphicTheme::swatch(NeumorphicTheme::Swatch::DeepRed);
    const QFuture<QList<JournalLine>> reading = m_cells.read(glRepositoryProvider)->getLinesForEntry(entry.id());
    whenFinished(reading, linesHolder, [linesHolder, lines, currency, debitInk, creditInk](const QList<JournalLine>& rows) {
        for (const JournalLine& line : rows) {
            auto* row = new QHBoxLayout;
            row->setSpacing(12);
            // Shows only the start of the account id: "a1b2c3d4" becomes "a1b2..." after the
            // translated word for account.
            const QString name = tx("account") + QLatin1Char(' ') + line.accountId().left(4) + QStringLiteral("...");
            auto* account = new TextLabel(name, 12);
            account->setObjectName(QStringLiteral("lineAccount"));
            account->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            // Credit lines are set in italics, which tells them from debits without relying on
            // colour.
            account->setItalic(line.credit() > 0);
            row->addWidget(account, 2);
            // Captures row by reference, so it may only be used within this pass of the loop.
            const auto amount = [&](double value, const QColor& ink, const QString& name) {
                auto* label = new TextLabel(CurrencyUtils::format(currency, value), 13, QFont::Bold);
                label->setColor(ink);
                label->setObjectName(name);
                label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
                row->addWidget(label, 1);
            };
            // Only amounts above zero get a label: debit 120 and credit 0 gives one label in the
            // debit colour. If both are zero, the stretch takes the amount's share, so the account
            // name keeps its two thirds of the row.
            if (line.debit() > 0) amount(line.debit(), debitInk, QStringLiteral("lineDebit"));
            if (line.credit() > 0) amount(line.credit(), creditInk, QStringLiteral("lineCredit"));
            if (line.debit() == 0 && line.credit() == 0) row->addStretch(1);
            lines->addLayout(row);
        }
        // Set after the rows are in place, and also for an entry with no lines, so a finished read
        // can be told from a pending one.
        linesHolder->setProperty("loaded", true);
    });

    auto* box = new NeumorphicBox(body);
    box->setObjectName(QStringLiteral("entryCard_") + entry.refNumber());
    box->setRadius(kCardRadius);
    // No insets, so the tinted strip reaches the edges of the box.
    box->setInsets(QMargins(0, 0, 0, 0));
    box->setProperty("accent", accent);
    return box;
}

}  // namespace kesto
