// "/accounts/journal": every journal entry of the current company, newest entry date first,
// as cards with reference, date, status, source, description and lines.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "shared/widgets/list_screen.h"

#include <optional>

namespace kesto {

class RowColumn;

class JournalEntriesScreen : public ListScreen {
    Q_OBJECT
public:
    explicit JournalEntriesScreen(CellContainer& cells, QWidget* parent = nullptr);

    // Green for money coming in (an invoice, a payment received, a deposit), orange otherwise.
    static QColor accentOf(const JournalEntry& entry);
    // Cards built so far: a long journal builds them a batch at a time as it is scrolled.
    int cardCount() const;

private:
    void render(const Company* company);
    QWidget* buildEntryCard(const JournalEntry& entry);

    RowColumn* m_rows;
    QString m_currency;
    QString m_entriesCompanyId;
    Subscription m_entriesWatch;
    AsyncValue<QList<JournalEntry>> m_entries;
};

}  // namespace kesto
