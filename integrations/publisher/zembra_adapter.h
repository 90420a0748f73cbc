#pragma once
// ZembraAdapter: reports level progression (started, completed, failed) to the publisher's
// analytics, labelled "Level " and the level number in at least three digits ("Level 007",
// "Level 1234", "Level -005"). The analytics is the world's ProgressionAnalytics service; without
// one nothing is reported.
#include <string>

#include "engine/scene/component.h"
#include "engine/sdk/progression_analytics.h"
#include "engine/shared/asset.h"

namespace game {

class ZembraAdapter : public eng::Behaviour {
  public:
    eng::Variable<int>* CurrentLevel = nullptr;  // the level number to report
    static constexpr const char* prefix = "Level ";

    eng::ProgressionAnalytics* ZembraInstance() const;

    // The label for the level in CurrentLevel (0 without one).
    std::string GetLevelProgressionString() const;
    static std::string ProgressionLabel(int level);

    void Zembra_LevelStart() { Report(eng::ProgressionStatus::Start); }
    void Zembra_LevelComplete() { Report(eng::ProgressionStatus::Complete); }
    void Zembra_LevelFail() { Report(eng::ProgressionStatus::Fail); }

  private:
    void Report(eng::ProgressionStatus status);
};

}  // namespace game
