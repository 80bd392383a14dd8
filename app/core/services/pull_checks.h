// What a pull must leave true of the books before it commits: every journal entry it touched
// still balances, and every invoice and bill it touched agrees with its payments, both within
// the books' own tolerance. A row can be touched directly or through another one (a line
// moved between entries, a payment moved between invoices), so the rows are noted as the
// pull changes them, by triggers of this connection alone (the file's schema is untouched).
// Only what can change a sum counts: a business re-keyed is not re-judged.
//
//     PullGuard guard(c);   // inside the pull's transaction, before the first row
//     ... apply the rows ...
//     guard.check();        // throws AppException naming the row; the caller rolls back
#pragma once

namespace kesto {

class Connection;

class PullGuard {
public:
    explicit PullGuard(Connection& c);
    ~PullGuard();
    PullGuard(const PullGuard&) = delete;
    PullGuard& operator=(const PullGuard&) = delete;

    void check();

private:
    void drop() noexcept;
    Connection& m_c;
};

}  // namespace kesto
