// The value of a future or stream cell: loading, data or error.
//
// A cell that is rebuilt goes back to loading but keeps the data it had, so a screen can
// keep showing the old rows until the new ones arrive (`isLoading()` and `hasValue()` are
// then both true). An error never carries old data: readers treat it as "no value".
#pragma once

#include <QException>
#include <QString>
#include <exception>
#include <optional>
#include <stdexcept>

namespace kesto {

// Text of an exception for logs and screens ("unknown error" when it has none).
inline QString exceptionText(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

template <typename T>
class AsyncValue {
public:
    enum class State { Loading, Data, Error };

    AsyncValue() = default;  // loading
    static AsyncValue loading(std::optional<T> previous = std::nullopt) {
        AsyncValue v;
        v.m_value = std::move(previous);
        return v;
    }
    static AsyncValue data(T value) {
        AsyncValue v;
        v.m_state = State::Data;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error) {
        AsyncValue v;
        v.m_state = State::Error;
        v.m_error = std::move(error);
        return v;
    }
    static AsyncValue error(const QString& message) {
        return error(std::make_exception_ptr(std::runtime_error(message.toStdString())));
    }

    State state() const { return m_state; }
    bool isLoading() const { return m_state == State::Loading; }
    bool hasError() const { return m_state == State::Error; }
    // True for data, and for a reload that still holds the previous data.
    bool hasValue() const { return m_value.has_value(); }

    // The data (or the previous data while reloading); nullptr when there is none.
    const T* valueOrNull() const { return m_value ? &*m_value : nullptr; }
    // The data; throws std::logic_error when there is none.
    const T& value() const {
        if (!m_value) throw std::logic_error("AsyncValue has no value");
        return *m_value;
    }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    std::exception_ptr error() const { return m_error; }
    QString errorMessage() const { return exceptionText(m_error); }

private:
    State m_state = State::Loading;
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

}  // namespace kesto
