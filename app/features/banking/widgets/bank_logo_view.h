// The round bank logo of cards, headers and the bank picker: the logo fetched from its
// address, clipped to the circle, or the bank icon when there is no address or the fetch
// fails (and while it runs).
#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <optional>

class QPainter;

namespace kesto {

inline constexpr QRgb bankBlue = 0xFF1A56DB;

// Paints the circle `box` with the logo, or with the bank icon of `iconSize` when it is null.
void paintBankLogo(QPainter& painter, const QRectF& box, const QImage& logo, qreal iconSize);

class BankLogoView : public QWidget {
    Q_OBJECT
public:
    BankLogoView(int diameter, int iconSize, QWidget* parent = nullptr);

    void setLogoUrl(const std::optional<QString>& address);
    // True once a logo was loaded for the present address.
    bool showsLogo() const { return !m_logo.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void take(const QString& address);

    int m_iconSize;
    QString m_address;
    QImage m_logo;
};

}  // namespace kesto
