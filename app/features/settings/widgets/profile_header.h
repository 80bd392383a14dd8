// The settings hub's header: the business's logo (or a storefront) in a circle with a "+" badge,
// its name with a small "+" and, with several saved businesses, a chip that opens the switcher;
// its e-mail (or "Administrator"), a currency chip and "Edit Profile".
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace kesto {

class Chip;
class ColorButton;
class IconButton;
class TextLabel;

class ProfileHeader : public QWidget {
    Q_OBJECT
public:
    explicit ProfileHeader(QWidget* parent = nullptr);
    // `email` none shows the translated "Administrator"; empty text shows an empty line.
    void setCompany(const QString& name, const std::optional<QString>& email, const QString& currency,
                    const std::optional<QString>& logoPath);
    void setSavedCount(int count);
    int savedCount() const { return m_saved; }

    QWidget* avatar() const { return m_avatar; }
    IconButton* addButton() const { return m_add; }
    Chip* accountsChip() const { return m_chip; }
    TextLabel* nameLabel() const { return m_name; }
    TextLabel* emailLabel() const { return m_email; }
    Chip* currencyChip() const { return m_currency; }
    ColorButton* editButton() const { return m_edit; }
    // The avatar shows the logo only while its file exists.
    bool showsLogo() const;

signals:
    void avatarClicked();
    void addClicked();
    void switchClicked();
    void editClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_avatar;
    QWidget* m_badge;
    IconButton* m_add;
    Chip* m_chip;
    TextLabel* m_name;
    TextLabel* m_email;
    Chip* m_currency;
    ColorButton* m_edit;
    int m_saved = 0;
};

}  // namespace kesto
