// "/accounts/journal": every journal entry of the current company, newest entry date first,
// as cards with reference, date, status, source, description and lines.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QWidget>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace kesto {

class ScreenHeader;

class JournalEntriesScreen : public QWidget {
    Q_OBJECT
public:
    explicit JournalEntriesScreen(CellContainer& cells, QWidget* parent = nullptr);

    // Green for money coming in (an invoice, a payment received, a deposit), orange otherwise.
    static QColor accentOf(const JournalEntry& entry);
    int cardCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();
    void showMore();
    QWidget* buildEntryCard(const JournalEntry& entry);

    CellContainer& m_cells;
    ScreenHeader* m_header;
    QVBoxLayout* m_body;
    QWidget* m_content = nullptr;
    AsyncValue<std::optional<Company>> m_company;
    QString m_entriesCompanyId;
    Subscription m_entriesWatch;
    AsyncValue<QList<JournalEntry>> m_entries;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cards = nullptr;
    int m_shown = 0;
};

}  // namespace kesto
