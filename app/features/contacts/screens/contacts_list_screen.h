// The customers or the suppliers of the current company: search, an add button and one card
// per contact. A card opens the contact; swiping it away deletes the contact at once.
#pragma once

#include "core/state/cell.h"
#include "features/contacts/data/contact_rules.h"

#include <QWidget>

namespace kesto {

class CardList;
class ColorButton;
class ScreenHeader;
class SearchField;
class StateStack;

class ContactsListScreen : public QWidget {
    Q_OBJECT
public:
    ContactsListScreen(CellContainer& cells, QString kind, QWidget* parent = nullptr);

    const QString& kind() const { return m_kind; }
    SearchField* searchField() const { return m_search; }
    ColorButton* addButton() const { return m_add; }
    CardList* list() const { return m_list; }
    StateStack* body() const { return m_body; }
    StateStack* listBody() const { return m_listBody; }
    // The rows now shown, after the search.
    const QList<ContactSummary>& shown() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void companyChanged();
    void contactsChanged();
    void render();
    void retranslate();
    void maybeStartTour();

    CellContainer& m_cells;
    QString m_kind;
    QString m_companyId;
    CellSubscription m_contactsSubscription;
    QList<ContactSummary> m_all;
    QList<ContactSummary> m_shown;
    bool m_hasRows = false;
    bool m_tourTried = false;

    ScreenHeader* m_header;
    StateStack* m_body;
    SearchField* m_search;
    ColorButton* m_add;
    StateStack* m_listBody;
    CardList* m_list;
};

}  // namespace kesto
