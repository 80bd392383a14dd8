// The form that adds a business: registered on the sync server under the owner e-mail of the
// first shop, with a desktop password of its own, then synced, saved and made active.
#pragma once

#include "core/state/cell.h"

#include "shared/widgets/bottom_sheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

namespace kesto {

class BottomSheet;
class ColorButton;
class ComboField;
class IconButton;
class TextInputField;
class TextLabel;

class AddBusinessSheet : public QWidget {
    Q_OBJECT
public:
    // Works out the owner e-mail first; without a usable one it explains how to get one and
    // opens nothing (nullptr).
    static QCoro::Task<AddBusinessSheet*> showFor(QPointer<QWidget> anchor, CellContainer& cells);

    static const QStringList& businessTypes();

    TextInputField* nameField() const { return m_name; }
    TextInputField* passwordField() const { return m_password; }
    ComboField* typeField() const { return m_type; }
    ColorButton* submitButton() const { return m_submit; }
    IconButton* eyeButton() const { return m_eye; }
    QString errorText() const;
    bool isLoading() const { return m_loading; }
    BottomSheet* sheet() const { return m_sheet; }
    QCoro::Task<> submit();

private:
    AddBusinessSheet(CellContainer& cells, QPointer<QWidget> anchor, QString ownerEmail);
    void setLoading(bool loading);
    void setError(const QString& text);

    CellContainer& m_cells;
    QPointer<QWidget> m_anchor;
    QPointer<BottomSheet> m_sheet;
    QString m_email;
    TextInputField* m_name;
    TextInputField* m_password;
    ComboField* m_type;
    IconButton* m_eye;
    ColorButton* m_submit;
    TextLabel* m_error;
    bool m_loading = false;
};

}  // namespace kesto
