// The current business's notifications, newest first: a click marks one read and opens what it
// is about, a swipe (or Delete) removes it, and the header marks all read, clears all after
// asking, and refreshes (a new notifier, so a new generation pass).
#pragma once

#include "core/state/cell.h"
#include "features/notifications/data/notifications_notifier.h"

#include <QWidget>



namespace kesto {

class CardList;
class IconButton;
class ScreenHeader;
class StateStack;

class NotificationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsScreen(CellContainer& cells, QWidget* parent = nullptr);
    ~NotificationsScreen() override;

    ScreenHeader* header() const { return m_header; }
    IconButton* markAllButton() const { return m_markAll; }
    IconButton* clearAllButton() const { return m_clearAll; }
    IconButton* refreshButton() const { return m_refresh; }
    StateStack* body() const { return m_body; }
    CardList* list() const { return m_list; }
    QWidget* emptyState() const { return m_empty; }
    QWidget* errorState() const { return m_error; }
    QString errorText() const;

    // The colour and icon of a notification type.
    static QColor colorForType(const QString& type);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void companyChanged();
    void watchCompany(const QString& companyId);
    void render();
    void retranslate();
    void goBack();
    void open(const QString& id);
    void confirmClearAll();
    void refresh();
    NotificationsNotifier* notifier();

    CellContainer& m_cells;
    QString m_companyId;
    CellSubscription m_subscription;
    NotificationList m_rows;
    ScreenHeader* m_header;
    IconButton* m_markAll;
    IconButton* m_clearAll;
    IconButton* m_refresh;
    StateStack* m_body;
    QWidget* m_pages;
    CardList* m_list;
    QWidget* m_empty;
    QWidget* m_error;
    class TextLabel* m_errorText;
    class TextLabel* m_emptyTitle;
    class TextLabel* m_emptyText;
    class ColorButton* m_retry;
    class ColorButton* m_toDashboard;
};

}  // namespace kesto
