/*
 * Each function returns a lambda that creates a new screen whenever the route table calls it. The
 * lambdas hold the cell container by reference, so it must outlive them.
 */
#include "features/contacts/screens/contact_routes.h"

#include "features/contacts/screens/contact_detail_screen.h"
#include "features/contacts/screens/contacts_list_screen.h"
#include "features/contacts/screens/create_contact_screen.h"

namespace kesto::contactRoutes {

ScreenBuilder list(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap& args) -> QWidget* {
        return new ContactsListScreen(cells, args.value(QStringLiteral("contactKind")).toString());
    };
}

ScreenBuilder create(CellContainer& cells) {
    return [&cells](const RouterState&, const QVariantMap& args) -> QWidget* {
        return new CreateContactScreen(cells, args.value(QStringLiteral("contactKind")).toString());
    };
}

ScreenBuilder detail(CellContainer& cells) {
    // Takes the id from the path parameter and hands on the whole path, from which the screen
    // derives its kind; the argument map is not used.
    return [&cells](const RouterState& state, const QVariantMap&) -> QWidget* {
        return new ContactDetailScreen(cells, state.param(QStringLiteral("id")), state.path);
    };
}

}  // namespace kesto::contactRoutes
