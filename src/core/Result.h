#pragma once

#include <optional>
#include <utility>

// A value, or the error that prevented it: std::expected, which C++20 lacks. A function with
// no value to return gives std::optional<Error> instead, empty on success.
template <typename T, typename Error> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Error error) : m_error(std::move(error)) {}

    explicit operator bool() const { return m_value.has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    // Only where there is no value.
    const Error &error() const { return *m_error; }

private:
    std::optional<T> m_value;
    std::optional<Error> m_error;
};
