// Companion fields: each is absent (leaves its column alone) or present with a value, which
// for a nullable column (T = std::optional<...>) may be null and then writes NULL.
//
//   FieldValue<QString> a;                          // absent
//   FieldValue<QString> b = "posted";               // present
//   FieldValue<std::optional<QString>> c = std::nullopt;   // present null: writes NULL
#pragma once

#include <QString>
#include <concepts>
#include <optional>
#include <stdexcept>
#include <utility>

namespace kesto {

template <typename T>
class FieldValue {
public:
    using ValueType = T;

    FieldValue() = default;
    template <typename U>
        requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, FieldValue>)
    FieldValue(U&& value) : m_value(std::in_place, std::forward<U>(value)) {}

    static FieldValue absent() { return {}; }

    bool present() const { return m_value.has_value(); }
    // Reading an absent field is a programming error.
    const T& value() const {
        if (!m_value) throw std::logic_error("FieldValue: reading the value of an absent field");
        return *m_value;
    }

    friend bool operator==(const FieldValue& a, const FieldValue& b) { return a.m_value == b.m_value; }

private:
    std::optional<T> m_value;
};

// A value the insert form of a companion cannot do without: it has no default constructor,
// so leaving a required field out of `Companion::insert({...})` does not compile.
template <typename T>
struct Required {
    template <typename U>
        requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, Required>)
    Required(U&& v) : value(std::forward<U>(v)) {}
    T value;
};

}  // namespace kesto
