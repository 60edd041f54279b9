#pragma once

#include "common/Singleton.h"

#include <juce_events/juce_events.h>

#include <type_traits>

namespace notifier_detail
{
// What the listener method of a notifier is called with: nothing, or one value.
template <class Method> struct ListenerCall;

template <class ListenerClass> struct ListenerCall<void (ListenerClass::*)()>
{
    using Listener = ListenerClass;
    using Value = void;
};

template <class ListenerClass, class Argument> struct ListenerCall<void (ListenerClass::*) (Argument)>
{
    using Listener = ListenerClass;
    using Value = std::remove_cv_t<std::remove_reference_t<Argument>>;
};

// The value that a delivery hands to the listeners, for a method that takes one.
template <class Value> class NotifiedValueSource
{
protected:
    virtual ~NotifiedValueSource() = default;
    // Read once when a delivery starts, on the message thread; every listener of that
    // delivery gets this value, so that a listener's own change cannot alter it halfway.
    virtual Value getNotifiedValue() const = 0;
};

template <> class NotifiedValueSource<void>
{
protected:
    virtual ~NotifiedValueSource() = default;
};
} // namespace notifier_detail

// Tells its listeners of a change on a later turn of the message loop, by calling `method`
// on each of them in registration order. triggerAsyncUpdate() (from any thread) asks for a
// delivery; all the requests made before the loop gets to it make one delivery, and a method
// that takes a value gets the one current at delivery (getNotifiedValue), not the one of the
// request. Listeners are added, removed and called on the message thread.
template <auto method>
class AsyncNotifier
    : public ListenerHolder<typename notifier_detail::ListenerCall<decltype (method)>::Listener>,
      public juce::AsyncUpdater,
      protected notifier_detail::NotifiedValueSource<typename notifier_detail::ListenerCall<decltype (method)>::Value>
{
public:
    ~AsyncNotifier() override { cancelPendingUpdate(); }

    // The delivery. A notifier that must do more first overrides it and calls this one.
    void handleAsyncUpdate() override
    {
        using NotifiedListener = typename notifier_detail::ListenerCall<decltype (method)>::Listener;
        using NotifiedValue = typename notifier_detail::ListenerCall<decltype (method)>::Value;

        if constexpr (std::is_void_v<NotifiedValue>)
        {
            this->callListeners ([] (NotifiedListener& listener) { (listener.*method)(); });
        }
        else
        {
            const NotifiedValue value = this->getNotifiedValue();
            this->callListeners ([&value] (NotifiedListener& listener) { (listener.*method) (value); });
        }
    }

protected:
    // Stores a new value of the model and asks for a delivery; the same value again asks for none.
    template <class Value> void setAndNotify (Value& member, const Value& newValue)
    {
        if (member == newValue)
            return;
        member = newValue;
        triggerAsyncUpdate();
    }
};

// A model of the program that tells listeners of its changes: one shared object of type Self,
// made on first use and deleted at shut-down (see Singleton), that delivers as AsyncNotifier.
//
//   class SelectionListener { public: virtual ~SelectionListener() = default; virtual void selectionChanged() = 0; };
//   class Selection : public Notifier<Selection, &SelectionListener::selectionChanged> { ... };
template <class Self, auto method>
class Notifier : public Singleton<Self>, public AsyncNotifier<method>, public juce::DeletedAtShutdown
{
protected:
    Notifier() = default;
};
