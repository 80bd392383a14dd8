#include "features/onboarding/widgets/cloud_login_dialog.h"

#include "core/database/app_database.h"
#include "core/services/cloud_sync_provider.h"
#include "core/state/current_company.h"
#include "core/theme/money_colors.h"
#include "core/utils/app_exception.h"
#include "features/auth/data/account_providers.h"
#include "shared/widgets/color_button.h"
#include "shared/widgets/loading_spinner.h"
#include "shared/widgets/text_input_field.h"
#include "shared/widgets/text_label.h"

#include <QCoro/QCoroFuture>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kesto {

CloudLoginDialog::CloudLoginDialog(CellContainer& cells, QWidget* parent) : QDialog(parent), m_cells(cells) {
    setObjectName(QStringLiteral("CloudLoginDialog"));
    setWindowTitle(QStringLiteral("Cloud Business Login"));
    setModal(true);
    setMinimumWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    auto* title = new TextLabel(QStringLiteral("Cloud Business Login"), 20, QFont::Bold, TextLabel::Tone::Primary, this);
    auto* subtitle = new TextLabel(QStringLiteral("Restore from Kesto Cloud"), 13, QFont::Normal, TextLabel::Tone::Secondary, this);
    column->addWidget(title);
    column->addWidget(subtitle);
    m_statusLabel = new TextLabel({}, 14, QFont::Normal, TextLabel::Tone::Primary, this);
    m_statusLabel->setWordWrap(true);
    column->addWidget(m_statusLabel);
    m_errorBox = new QWidget(this);
    m_errorBox->setObjectName(QStringLiteral("cloudLoginError"));
    auto* errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    m_errorLabel = new TextLabel({}, 13, QFont::Medium, TextLabel::Tone::Primary, m_errorBox);
    m_errorLabel->setWordWrap(true);
    errorRow->addWidget(m_errorLabel);
    column->addWidget(m_errorBox);
    m_email = new TextInputField(QStringLiteral("Business Account Email"), AppIcon::Mail, this);
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new TextInputField(QStringLiteral("Password"), std::nullopt, this);
    m_password->lineEdit()->setEchoMode(QLineEdit::Password);
    auto* eye = new ColorButton(QStringLiteral("Show"), NeumorphicTheme::colors().textSecondary, this);
    eye->setObjectName(QStringLiteral("showPassword"));
    connect(eye, &QAbstractButton::clicked, this, [this, eye] {
        const bool hidden = m_password->lineEdit()->echoMode() == QLineEdit::Password;
        m_password->lineEdit()->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setText(hidden ? QStringLiteral("Hide") : QStringLiteral("Show"));
    });
    m_password->addTrailing(eye);
    column->addWidget(m_email);
    column->addWidget(m_password);
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, &CloudLoginDialog::submit);
    m_spinner = new LoadingSpinner(this);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new ColorButton(QStringLiteral("Cancel"), NeumorphicTheme::colors().textSecondary, this);
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    m_login = new ColorButton(QStringLiteral("Log In & Restore"), moneyColors::brand(), this);
    m_login->setObjectName(QStringLiteral("cloudLoginButton"));
    connect(m_login, &QAbstractButton::clicked, this, &CloudLoginDialog::submit);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_login);
    column->addLayout(buttons);
    const QColor red = moneyColors::expense();
    QColor tint = red;
    tint.setAlphaF(0.10f);
    m_errorBox->setStyleSheet(QStringLiteral("QWidget#cloudLoginError { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                  .arg(tint.name(QColor::HexArgb), red.name()));
    m_errorLabel->setColor(red);
    refresh();
}

QString CloudLoginDialog::statusText() const { return m_status; }

void CloudLoginDialog::refresh() {
    m_statusLabel->setText(m_status);
    m_statusLabel->setWeight(m_busy ? QFont::Bold : QFont::Normal);
    m_errorBox->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_email->setEnabled(!m_busy);
    m_password->setEnabled(!m_busy);
    m_spinner->setVisible(m_busy);
    m_cancel->setVisible(!m_busy);
    m_login->setEnabled(!m_busy);
    m_login->setText(m_busy ? QStringLiteral("Restoring...") : QStringLiteral("Log In & Restore"));
}

void CloudLoginDialog::submit() {
    if (m_busy) return;
    loginTask();
}

QCoro::Task<> CloudLoginDialog::loginTask() {
    QPointer<CloudLoginDialog> self(this);
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text().trimmed();
    if (email.isEmpty() || password.isEmpty()) {
        m_error = QStringLiteral("Please enter both email and password.");
        refresh();
        co_return;
    }
    m_busy = true;
    m_error.reset();
    m_status = QStringLiteral("Signing in to cloud server...");
    refresh();
    CellContainer* cells = &m_cells;
    try {
        const std::shared_ptr<CloudSyncService> sync = cells->read(cloudSyncServiceProvider);
        const std::shared_ptr<AccountService> accounts = cells->read(accountServiceProvider);
        const SyncResult login = co_await sync->login(email, password);
        if (!login.success) {
            if (!self) co_return;
            m_busy = false;
            m_error = login.message;
            m_status = QStringLiteral("Sign in failed. Please try again.");
            refresh();
            co_return;
        }
        if (self) {
            m_status = QStringLiteral("Downloading complete shop data & records...");
            refresh();
        }
        const SyncResult pulled = co_await sync->syncNow(true);
        const std::optional<QString> companyId = co_await sync->getCompanyId();
        if (companyId && !companyId->isEmpty()) {
            const std::shared_ptr<AppDatabase> db = cells->read(databaseProvider);
            const QString id = *companyId;
            QFuture<std::optional<Company>> reading = db->run([db, id](Connection& c) {
                const auto& t = db->companies();
                return Select(t).where(t.id().equals(id)).first(c);
            });
            const std::optional<Company> row = co_await reading;
            if (row) {
                co_await accounts->ensureCurrentAccountRegistered(*row);
                co_await accounts->setActiveAccount(id);
                cells->notifier(activeCompanyIdProvider).setActiveId(id);
            }
        }
        cells->invalidate(currentCompanyProvider);
        cells->invalidate(activeCompanyIdProvider);
        cells->invalidate(savedAccountsProvider);
        cells->invalidate(cloudSyncStatusProvider);
        if (!self) co_return;
        m_busy = false;
        accept();
        emit restored(pulled);
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (!self) co_return;
        m_busy = false;
        m_error = text;
        m_status = QStringLiteral("Sign in failed. Please try again.");
        refresh();
    }
}

}  // namespace kesto
