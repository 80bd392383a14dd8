// A drop-down of rows that arrive later (a company's customers, suppliers, bank accounts, tax
// rates): a thin bar while they load, "Error: <failure>" in red when they cannot be read, the
// drop-down once they are there, with the row of the given id selected.
//
//   auto* supplier = new AsyncComboField;          // the section title above names it
//   supplier->setPlaceholder(tx("select_supplier"));
//   cells.listen(suppliersStreamProvider(id), this, [=](const auto& rows) {
//       if (supplier->showRows(rows, &Supplier::name, chosenId) && supplier->selectedRow() < 0) chosenId.clear();
//   });
//   connect(supplier, &AsyncComboField::activated, this, [=](int row) { ... rows.at(row) ... });
#pragma once

#include "core/state/async_value.h"
#include "core/utils/app_exception.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <type_traits>

class QComboBox;
class QProgressBar;

namespace kesto {

class ComboField;
class TextLabel;

class AsyncComboField : public QWidget {
    Q_OBJECT
public:
    // Without a label the drop-down shows no caption (a title beside it names it).
    explicit AsyncComboField(const QString& label = {}, QWidget* parent = nullptr);

    ComboField* field() const { return m_field; }
    QComboBox* comboBox() const;
    void setLabel(const QString& label);
    void setPlaceholder(const QString& text);
    // An entry before the rows that stands for none of them ("no tax"); it is chosen while no
    // row is.
    void setLeadingChoice(const QString& text);
    // The word before the failure ("Error loading accounts: ..."); "Error" unless set.
    void setErrorWord(const QString& word);

    // Shows the rows' state and, with rows, lists them by `text` with the row whose id is
    // `selectedId` selected. True when the rows are listed (not loading, not failed).
    template <typename Row>
    bool showRows(const AsyncValue<QList<Row>>& rows, std::type_identity_t<std::function<QString(const Row&)>> text,
              const QString& selectedId) {
        if (rows.hasError()) {
            showError(failureText(rows.error()));
            return false;
        }
        if (!rows.hasValue()) {
            showLoading();
            return false;
        }
        QList<std::pair<QString, QString>> entries;
        for (const Row& row : rows.value()) entries.append({text(row), row.id()});
        showEntries(entries, selectedId);
        return true;
    }

    // The position of the selected row in the rows shown; -1 for none or the leading choice.
    int selectedRow() const;
    // The error text now shown, if any.
    QString errorText() const;

signals:
    // The user chose the row at this position of the rows shown; -1 for the leading choice.
    void activated(int row);

private:
    void showLoading();
    void showError(const QString& failure);
    void showEntries(const QList<std::pair<QString, QString>>& entries, const QString& selectedId);

    QProgressBar* m_loading;
    TextLabel* m_error;
    ComboField* m_field;
    std::optional<QString> m_leading;
    QString m_errorWord;
};

}  // namespace kesto
