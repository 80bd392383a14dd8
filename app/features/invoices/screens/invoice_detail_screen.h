// One sales invoice: number and status, customer and dates, the lines and totals, and the
// actions its status allows (a draft is posted or cancelled; an unpaid one is reminded over
// WhatsApp, marked as paid or cancelled). The header opens the print and share sheets.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace kesto {

class IconButton;
class InvoiceDocumentsMenu;
class LoadingSpinner;
class ScreenHeader;
class StateStack;
struct InvoiceDetail;

class InvoiceDetailScreen : public QWidget {
    Q_OBJECT
public:
    InvoiceDetailScreen(CellContainer& cells, QString id, QWidget* parent = nullptr);
    ~InvoiceDetailScreen() override;

    QString invoiceId() const { return m_id; }
    StateStack* body() const { return m_body; }
    // The action buttons shown now, by object name ("postButton", "cancelInvoiceButton",
    // "whatsAppButton", "markPaidButton"); nullptr when not shown.
    QPushButton* actionButton(const QString& name) const;
    QToolButton* printButton() const { return m_print; }
    QToolButton* chatButton() const { return m_chat; }
    QToolButton* shareButton() const { return m_share; }
    // The status badge's text, "" before the record has loaded.
    QString statusText() const;
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onDetail();
    void render(const InvoiceDetail& detail);
    void reload();
    void setBusy(bool busy);
    QCoro::Task<> post();
    // True when the user confirmed and the screen is still shown.
    QCoro::Task<bool> askFirst(QString title, QString message, QString confirm, bool destructive);
    QCoro::Task<> cancel();
    QCoro::Task<> markAsPaid();
    QCoro::Task<> remind();
    QCoro::Task<std::optional<BankAccount>> paymentBank(QString companyId, std::optional<QString> bankAccountId);
    void showError(const QString& prefix, std::exception_ptr error);

    CellContainer& m_cells;
    QString m_id;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<InvoiceDetail> m_detail;
    bool m_busy = false;
    CellSubscription m_detailSub;

    ScreenHeader* m_header;
    QToolButton* m_print;
    QToolButton* m_chat;
    QToolButton* m_share;
    LoadingSpinner* m_sharing;
    InvoiceDocumentsMenu* m_documents;
    StateStack* m_body;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QWidget* m_rendered = nullptr;
};

}  // namespace kesto
