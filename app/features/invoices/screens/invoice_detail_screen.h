// One sales invoice: number and status, customer and dates, the lines and totals, and the
// actions its status allows (a draft is posted or cancelled; an unpaid one is reminded over
// WhatsApp, marked as paid or cancelled). The header opens the print and share sheets.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"
#include "shared/widgets/scroll_page.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPointer>
#include <memory>
#include <optional>

class QPushButton;
class QToolButton;

namespace kesto {

class ActionRow;
class DetailCard;
class InvoiceDocumentsMenu;
class LoadingSpinner;
class StateStack;
struct InvoiceDetail;

class InvoiceDetailScreen : public ScrollPage {
    Q_OBJECT
public:
    InvoiceDetailScreen(CellContainer& cells, QString id, QWidget* parent = nullptr);
    ~InvoiceDetailScreen() override;

    QString invoiceId() const { return m_id; }
    StateStack* body() const;
    // The action buttons shown now, by object name ("postButton", "cancelInvoiceButton",
    // "whatsAppButton", "markPaidButton"); nullptr when not shown.
    QPushButton* actionButton(const QString& name) const;
    QToolButton* printButton() const { return m_print; }
    QToolButton* chatButton() const { return m_chat; }
    QToolButton* shareButton() const { return m_share; }
    // The status badge's text, "" before the record has loaded.
    QString statusText() const;
    bool isBusy() const { return m_busy; }

private:
    void onDetail();
    void render(const InvoiceDetail& detail);
    void reload();
    void setBusy(bool busy);
    QCoro::Task<> post();
    // True when the user confirmed and the screen is still shown.
    QCoro::Task<bool> askFirst(QFuture<bool> answered);
    QCoro::Task<> cancel();
    QCoro::Task<> markAsPaid();
    QCoro::Task<> remind();
    QCoro::Task<std::optional<BankAccount>> paymentBank(QString companyId, std::optional<QString> bankAccountId);
    void showError(const QString& prefix, std::exception_ptr error);

    QString m_id;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<InvoiceDetail> m_detail;
    bool m_busy = false;
    CellSubscription m_detailSub;

    QToolButton* m_print;
    QToolButton* m_chat;
    QToolButton* m_share;
    LoadingSpinner* m_sharing;
    InvoiceDocumentsMenu* m_documents;
    QPointer<DetailCard> m_card;
    QPointer<ActionRow> m_actions;
};

}  // namespace kesto
