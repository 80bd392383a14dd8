// One customer or supplier: a header card with avatar, name, e-mail and phone, and the
// contact's invoices or bills, newest first. A document row opens that document.
#pragma once

#include "core/state/cell.h"
#include "shared/widgets/scroll_page.h"

class QTableWidget;

namespace kesto {

class AsyncView;
class DetailCard;
class StateStack;
class TextLabel;

class ContactDetailScreen : public ScrollPage {
    Q_OBJECT
public:
    // `location` is the path the screen was opened at; it decides the kind.
    ContactDetailScreen(CellContainer& cells, QString id, const QString& location, QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }
    StateStack* body() const;
    StateStack* historyBody() const;
    QTableWidget* history() const { return m_table; }
    QString nameText() const;
    QString emailText() const;
    QString phoneText() const;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contactChanged();
    void historyChanged();
    void retranslate();
    void restyleTable();
    void openRow(int row);

    QString m_id;
    QString m_kind;
    QStringList m_documentIds;

    DetailCard* m_card;
    TextLabel* m_email;
    TextLabel* m_phone;
    TextLabel* m_historyTitle;
    AsyncView* m_historyBody;
    QTableWidget* m_table;
};

}  // namespace kesto
