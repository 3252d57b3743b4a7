// The binding of a value, or of a control's state, to its storage: either the binding's own
// number or a caller's variable, which is then read and written in place. The caller keeps such
// a variable alive for as long as anything bound to it exists.
#pragma once

template <class T>
class YLinkedValue
{
public:
    // Own storage without a meaningful number (it reads as T{}).
    YLinkedValue() = default;
    // Own storage holding an initial number.
    explicit YLinkedValue(const T& initial) : Own(initial), HasOwn(true) {}
    // The caller's variable; null falls back to own storage.
    explicit YLinkedValue(T* variable) : Target(variable != nullptr ? variable : &Own) {}

    YLinkedValue(const YLinkedValue& other) : Own(other.Own), HasOwn(other.HasOwn)
    {
        Target = other.IsOwn() ? &Own : other.Target;
    }
    YLinkedValue& operator=(const YLinkedValue& other)
    {
        if (this != &other)
        {
            Own = other.Own;
            HasOwn = other.HasOwn;
            Target = other.IsOwn() ? &Own : other.Target;
        }
        return *this;
    }

    // Takes over another binding's choice: its variable, or own storage with its initial number
    // when it has one.
    void Bind(const YLinkedValue& binding)
    {
        if (!binding.IsOwn())
        {
            Target = binding.Target;
            return;
        }
        Target = &Own;
        if (binding.HasOwn)
        {
            Own = binding.Own;
            HasOwn = true;
        }
    }

    // Back to own storage, keeping its number.
    void BindOwn() { Target = &Own; }
    // Marks the binding as holding a number of its own.
    void MarkSet() { HasOwn = true; }

    bool IsOwn() const { return Target == &Own; }
    // Whether the own storage holds an initial number.
    bool IsSet() const { return HasOwn; }
    const T& GetOwn() const { return Own; }

    const T& Get() const { return *Target; }
    void Set(const T& value) { *Target = value; }

private:
    T Own{};
    T* Target = &Own;
    bool HasOwn = false;
};
