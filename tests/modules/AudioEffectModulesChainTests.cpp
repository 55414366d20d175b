#include "helpers/TestModules.h"
#include "modules/AudioEffectModulesChain.h"
#include "modules/DCBlockerModule.h"

#include <gtest/gtest.h>

using testing_helpers::FunctionModule;

TEST (AudioEffectModulesChain, PassesSamplesThroughItsModulesInOrder)
{
    crv::AudioEffectModulesChain chain ("Chain_1", 2);
    EXPECT_EQ (chain.processSample (0.25f, 0), 0.25f); // no modules: a wire

    chain.addModule (std::make_unique<FunctionModule> ([] (float x) { return x + 1.0f; }));
    chain.addModule (std::make_unique<FunctionModule> ([] (float x) { return x * 2.0f; }));
    EXPECT_EQ (chain.processSample (0.25f, 1), 2.5f); // (x + 1) * 2, not x * 2 + 1
}

TEST (AudioEffectModulesChain, DeletesItsModulesLastFirst)
{
    std::vector<int> destroyed;

    {
        crv::AudioEffectModulesChain chain ("Chain_1", 2);

        for (int i = 0; i < 3; ++i)
        {
            auto module = std::make_unique<FunctionModule> ([] (float x) { return x; });
            module->onDestroy = [&destroyed, i] { destroyed.push_back (i); };
            chain.addModule (std::move (module));
        }
    }

    EXPECT_EQ (destroyed, (std::vector<int> { 2, 1, 0 }));
}

TEST (AudioEffectModulesChain, HasNoParametersOrTargetsAndNeverCountsAsModulated)
{
    crv::AudioEffectModulesChain chain ("Chain_1", 2);
    crv::DCBlockerModule dc ("DC", 2);
    FunctionModule loose ([] (float x) { return x; });

    EXPECT_TRUE (chain.getParameterIDs().isEmpty());
    EXPECT_TRUE (dc.getParameterIDs().isEmpty());
    EXPECT_EQ (chain.getParameterID (0), "");
    EXPECT_EQ (dc.getParameterID (7), "");

    chain.startBlock();
    loose.startBlock();
    EXPECT_FALSE (chain.getIsModulated());
    EXPECT_FALSE (loose.getIsModulated());
}
