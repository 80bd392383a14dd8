// A saved business's picture: its image file while it exists, else its initial on a tinted
// circle (the switcher and the login screen's list of this computer's businesses).
#pragma once

#include "core/services/account_profile.h"

#include <QImage>
#include <QWidget>

namespace kesto {

class AccountAvatar : public QWidget {
public:
    AccountAvatar(const AccountProfile& profile, QWidget* parent, int side = 44);
    bool showsImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_letter;
};

}  // namespace kesto
