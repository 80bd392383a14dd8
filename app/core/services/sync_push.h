// The body of a sync request, built inside one database job so the image is consistent.
// Only the chosen business's rows are sent (lines, bank transactions and stock movements
// with their document, account or product); currencies and exchange rates carry no business
// and always go.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kesto {

class Connection;

struct PushInput {
    std::optional<QString> lastSyncAt;       // sent as it is; nullopt sends null
    std::optional<QString> cloudCompanyId;   // the stored server id of the business
    std::optional<QString> activeCompanyId;  // the active saved account
};

struct PushBody {
    QByteArray json;
    QString localBusinessId;  // the business whose rows went out; empty when there is none
    int pushedCount = 0;      // rows sent, lines not counted
};

// The business: the stored cloud one, else the active account's, else the first row.
PushBody buildPushBody(Connection& c, const PushInput& input);

}  // namespace kesto
