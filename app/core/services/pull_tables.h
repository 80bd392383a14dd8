// The pulled lists and how their rows become table rows. Every column of a list's table is
// taken from the row by its field name and its type, as the table's descriptor has them;
// the exceptions (keys of another name, other defaults, dates, stamps, values worked out from
// others, columns the pull leaves alone) are a list of rules in pull_tables.cpp.
#pragma once

#include "core/services/pull_upsert.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <vector>

namespace kesto {

class AppDatabase;

namespace pull {

struct Context {
    Connection& c;
    const AppDatabase& db;
    const SyncAnswer& answer;
    QString businessId;
    QByteArray businessUtf8;  // the same as UTF-8, bound with every row
    QByteArray now;
    QSet<QByteArray> knownUsers;  // creators already made sure of in this pull
    PreparedUpserts prepared;
    // No other business on this device: set once the business record is applied (nothing
    // after it adds or removes one).
    bool sole = false;
    void setBusiness(const QString& id) {
        businessId = id;
        businessUtf8 = id.toUtf8();
    }
};

const TableDescriptor& tableNamed(const AppDatabase& db, const char* name);

// How a column's value is taken from its row.
enum class Take : quint8 {
    ByType,         // by the column's type and nullability, the column's default when absent
    Skip,           // not pulled: the stored value stays
    Id,             // a text; an empty one skips the row
    IdOrCode,       // "id", or the code when the row has no id
    AnyId,          // any value in text form, never rewritten; an empty one skips the row
    Company,        // the row's business, or the one being synced
    Creator,        // a user id, made sure of in users; absent is "admin"
    Stamp,          // any value, a zoned stamp in local form; absent is now
    NullableStamp,  // the same; absent stays NULL
    Date,           // a text, a business date in local form
    DateOrToday,    // any value, a business date in local form; absent is today
    AnyText,        // any value in text form
    AnyTextOrNull,  // the same; null writes NULL
    Lowercase,      // any value in text form, lowercased
    KeptWhenNull,   // a text or null; null leaves the stored value alone
    TrueOnly,       // true, or false for anything else
    FirstOf,        // a number from the key, else from the other key
    LargerSide,     // the key's number when above 0, else the other key's
    // What ByType becomes.
    Text,
    NullableText,
    Number,
    Integer,
    Boolean,
};

// One column as a list's rows fill it.
struct Step {
    Take take = Take::ByType;
    QByteArray column, key, other;
    QByteArray fallbackText;  // absent or null gives these
    double fallbackNumber = 0;
    qint64 fallbackInteger = 0;
    bool fallbackBool = false;
};

// One pulled list, in the order the lists are applied (parents before their lines).
struct ListSpec {
    const char* key;
    const char* alternateKey;  // read when the key is absent or null
    const char* table;
    bool counted;     // counts as a pulled record
    bool notifies;    // a new unread row raises a notification
    Ownership owner;  // parent and foreign key, for rows that belong through another row
};

struct ListPlan {
    const ListSpec* spec;
    const Ownership* owner;  // nullptr: the rows belong to no business
    std::vector<Step> steps;
};

// Every list's plan, from the table descriptors (the first database's: every database has
// the program's one schema).
const std::vector<ListPlan>& listPlans(const AppDatabase& db);

// Fills `u` from its row; false when the row has no id and is passed over.
bool takeRow(Upsert& u, const ListPlan& plan, Context& ctx);

// Rows carry their business; without one they belong to the business being synced.
QByteArrayView companyRule(Upsert& u, const Context& ctx);

}  // namespace pull
}  // namespace kesto
