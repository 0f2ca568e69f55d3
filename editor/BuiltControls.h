#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** Every component built for a window from its description, in the order built: the
    controls, their attached labels and shadows, the panels' pictures. It owns them for
    the window's life, knows how the program moves each control it ever moves to a value
    (never with a report), and finds them by ID or by type, so that nothing outside needs
    a list per kind of control.

    Message thread only.
*/
class BuiltControls
{
public:
    BuiltControls() = default;

    /** The components go in the reverse order of their building: a shadow or an attached
        label before the control it belongs to. */
    ~BuiltControls();

    /** Takes a component that the program never moves to a value (a label, a page, a
        picture, a shadow). */
    template<typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> component)
    {
        auto& added = *component;
        entries.push_back ({std::move (component), {}});
        return added;
    }

    /** Takes a control together with how the program moves it: `moveTo (control, value)`. */
    template<typename ComponentType, typename MoveTo>
    ComponentType& add (std::unique_ptr<ComponentType> component, MoveTo moveTo)
    {
        auto& added = *component;
        entries.push_back (
            {std::move (component), [&added, moveTo] (double value) { moveTo (added, value); }});
        return added;
    }

    /** Moves every control whose component ID is `controlID` to the value, without a
        report; one the program never moves, or an ID that nothing bears, is left alone. */
    void setValue (const juce::String& controlID, double value) const;

    /** Every built component of that type, in the order built. */
    template<typename Type>
    std::vector<Type*> ofType() const
    {
        std::vector<Type*> found;
        for (const auto& entry : entries)
            if (auto* component = dynamic_cast<Type*> (entry.component.get()))
                found.push_back (component);
        return found;
    }

    /** The first built component of that type whose component ID is `componentID`. */
    template<typename Type>
    Type* find (const juce::String& componentID) const
    {
        for (auto* component : ofType<Type>())
            if (component->getComponentID() == componentID)
                return component;
        return nullptr;
    }

    /** Lets go of `lookAndFeel` wherever a built component was given it, so that none
        can reach it once it is gone. */
    void forgetLookAndFeel (juce::LookAndFeel& lookAndFeel) const;

private:
    struct Entry
    {
        std::unique_ptr<juce::Component> component;
        std::function<void (double value)> moveTo; // empty: never moved by the program
    };

    std::vector<Entry> entries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltControls)
};
