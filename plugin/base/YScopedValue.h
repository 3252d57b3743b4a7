// Sets a variable for the length of a scope and restores its old value when the scope ends,
// also by an exception.
#pragma once

template <class T>
class YScopedValue
{
public:
    YScopedValue(T& variable, T temporary) : Variable(variable), Saved(variable) { Variable = temporary; }
    ~YScopedValue() { Variable = Saved; }
    YScopedValue(const YScopedValue&) = delete;
    YScopedValue& operator=(const YScopedValue&) = delete;

private:
    T& Variable;
    T Saved;
};
