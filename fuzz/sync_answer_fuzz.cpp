// The server's answer to a sync, as the client reads it: the validating scan over the body,
// then every pulled list element by element, each member read as the pull reads it.
#include "core/services/sync_answer.h"
#include "core/utils/app_exception.h"
#include "fuzz_check.h"

namespace {

const char* const kLists[] = {"accounts",      "customers",     "suppliers",       "bankAccounts",
                              "taxRates",      "products",      "invoices",        "invoiceLines",
                              "bills",         "billLines",     "payments",        "expenses",
                              "journalEntries", "journalLines", "bankTransactions", "stockMovements",
                              "currencies",    "exchangeRates", "notifications",   "appNotifications"};
const char* const kKeys[] = {"id", "companyId", "name", "total", "isActive", "createdAt", "status", "bankId"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kesto;
    const std::optional<SyncAnswer> answer = SyncAnswer::scan(fuzz::bytes(data, size));
    if (!answer) return 0;
    answer->member("success");
    answer->member("message");
    if (!answer->hasPull()) return 0;
    answer->dataMember("syncedAt");
    answer->pullValue("company");
    for (const char* list : kLists) {
        try {
            answer->forEachRow(answer->pullMember(list), list, [&](const PulledRow& row) {
                for (const char* key : kKeys) {
                    const PulledValue v = row.value(QLatin1StringView(key));
                    if (v.type == QJsonValue::String) {
                        fuzz::check(v.text.size() <= answer->body().size(), "a text longer than the body");
                    }
                    if (v.type == QJsonValue::Array || v.type == QJsonValue::Object) {
                        fuzz::check(v.span.begin >= 0 && v.span.end <= answer->body().size() && v.span.begin < v.span.end,
                                    "a nested value outside the body");
                        answer->valueAt(v.span);
                    }
                }
            });
        } catch (const AppException&) {
            // A refused list (an element that is not an object) is a normal outcome.
        }
    }
    return 0;
}
