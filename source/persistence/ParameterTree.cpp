#include "ParameterTree.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace crv::parameterTree
{

namespace
{
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
} // namespace

juce::ValueTree fromXml (const juce::XmlElement& xml)
{
    auto tree = juce::ValueTree::fromXml (xml);

    for (auto child : tree)
        if (child.hasType (parameterType) && child.hasProperty (valueProperty)
            && ! std::isfinite ((double) child[valueProperty]))
            child.removeProperty (valueProperty, nullptr);

    return tree;
}

juce::ValueTree copyInCreationOrder (juce::AudioProcessorValueTreeState& state)
{
    const auto tree = state.copyState();

    std::unordered_map<juce::String, juce::ValueTree> parametersByID;
    for (const auto& child : tree)
        if (child.hasType (parameterType))
            parametersByID.emplace (child[idProperty].toString(), child);

    std::vector<juce::ValueTree> inCreationOrder;
    for (auto* parameter : state.processor.getParameters())
        if (auto* withID = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (const auto found = parametersByID.find (withID->paramID); found != parametersByID.end())
                inCreationOrder.push_back (found->second);

    // Children without a parameter of the processor follow in their own order.
    for (const auto& child : tree)
        if (child.hasType (parameterType)
            && std::find (inCreationOrder.begin(), inCreationOrder.end(), child) == inCreationOrder.end())
            inCreationOrder.push_back (child);

    juce::ValueTree ordered (tree.getType());
    ordered.copyPropertiesFrom (tree, nullptr);
    size_t next = 0;
    for (const auto& child : tree)
        ordered.appendChild ((child.hasType (parameterType) ? inCreationOrder[next++] : child).createCopy(), nullptr);

    return ordered;
}

} // namespace crv::parameterTree
