#pragma once
// A number found in a record's text or in a search key: an integer or a real.
#include <cstdint>

class SearchValue
{
public:
    enum Kind : int32_t
    {
        Integer = 0,
        Real = 1
    };

    SearchValue() = default;

    void SetInteger(int32_t value);
    void SetReal(double value);

    int32_t GetKind() const { return m_kind; }
    bool IsInteger() const { return m_kind == Integer; }
    int32_t GetInteger() const { return m_integer; }
    double GetReal() const { return m_real; }

    // Two integers compare as signed integers; as soon as one side is a real,
    // both compare as reals.
    bool operator>(const SearchValue& other) const;
    bool operator>=(const SearchValue& other) const;
    bool operator<(const SearchValue& other) const;
    bool operator<=(const SearchValue& other) const;
    bool operator==(const SearchValue& other) const;

private:
    int32_t m_kind = Integer;
    int32_t m_integer = 0;
    double m_real = 0.0;
};
