// The customers or the suppliers of the current company: search, an add button and one card
// per contact. A card opens the contact; swiping it away deletes the contact at once.
#pragma once

#include "core/state/cell.h"
#include "features/contacts/data/contact_rules.h"

#include "shared/widgets/list_screen.h"

namespace kesto {

class StateStack;

class ContactsListScreen : public ListScreen {
    Q_OBJECT
public:
    ContactsListScreen(CellContainer& cells, QString kind, QWidget* parent = nullptr);
    // A closed screen gives its rows back; opening it again reads them afresh.
    ~ContactsListScreen() override;

    const QString& kind() const { return m_kind; }
    StateStack* body() const;
    StateStack* listBody() const;
    // The rows now shown, after the search.
    const QList<ContactSummary>& shown() const { return m_shown; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void companyChanged();
    void contactsChanged();
    void render();
    void retranslate();
    void maybeStartTour();

    QString m_kind;
    QString m_companyId;
    CellSubscription m_contactsSubscription;
    QList<ContactSummary> m_all;
    QList<ContactSummary> m_shown;
    bool m_hasRows = false;
    bool m_tourTried = false;
};

}  // namespace kesto
