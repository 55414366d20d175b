#include "ParameterTree.h"

#include <cmath>

namespace crv::parameterTree
{

juce::ValueTree fromXml (const juce::XmlElement& xml)
{
    static const juce::Identifier parameterType ("PARAM");
    static const juce::Identifier valueProperty ("value");

    auto tree = juce::ValueTree::fromXml (xml);

    for (auto child : tree)
        if (child.hasType (parameterType) && child.hasProperty (valueProperty)
            && ! std::isfinite ((double) child[valueProperty]))
            child.removeProperty (valueProperty, nullptr);

    return tree;
}

} // namespace crv::parameterTree
