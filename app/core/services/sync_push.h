// The body of a sync request, read inside one database job (one read transaction) so the
// image is consistent, and written out as it is read.
// Only the chosen business's rows are sent (lines, bank transactions and stock movements
// with their document, account or product); currencies and exchange rates carry no business
// and always go.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace kesto {

class Connection;

struct PushInput {
    std::optional<QString> lastSyncAt;       // sent as it is; nullopt sends null
    std::optional<QString> cloudCompanyId;   // the stored server id of the business
    std::optional<QString> activeCompanyId;  // the active saved account
};

struct PushSummary {
    QString localBusinessId;  // the business whose rows went out; empty when there is none
    int pushedCount = 0;      // rows sent, lines not counted
};

struct PushBody : PushSummary {
    QByteArray json;
};

// The business: the stored cloud one, else the active account's, else the first row.
// Writes the body into `out` (a file, so that a large book is never held in memory); a device
// that refuses bytes raises AppException.
PushSummary writePushBody(Connection& c, const PushInput& input, QIODevice& out);
// The same body in memory.
PushBody buildPushBody(Connection& c, const PushInput& input);

}  // namespace kesto
