#pragma once
// A map link as a generator plans it: what the link is, apart from where it stands, which each
// world's generator finds its own way.
#include "play/map/map_records.h"
#include "world/fixed_text.h"

namespace content {

// Plan: any struct with the fields below (image, kind, target, group, theme, camp, name, music,
// targetMap, weather, fx, token, campStyle).
template <class Plan>
void FillLinkFromPlan(MapLink& l, const Plan& p) {
    l.inUse = 1;
    l.objectImage = p.image;
    l.kind = p.kind;
    l.targetNumber = p.target;
    l.monsterGroup = p.group;
    l.theme = p.theme;
    CopyFixedText(l.campBackground, p.camp);
    CopyFixedText(l.locationName, p.name);
    CopyFixedText(l.fightMusic, p.music);
    l.targetMap = p.targetMap;
    l.weather = p.weather;
    l.screenFx = p.fx;
    l.requiredToken = p.token;
    l.campStyle = p.campStyle;
}

}  // namespace content
