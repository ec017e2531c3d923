#pragma once
// What one tool of a level's panel does beyond what every tool does (ToolPanel: into the hand,
// following the finger, back to the panel): a level member to run on the pick, on every drag, on
// the release, and when the tool's step is done; any of them may be absent. A level keeps one row
// per panel slot, e.g.
//   const ToolSteps<SpaView> SpaView::kSteps[kPanelSize] = {{&SpaView::pickRub, &SpaView::rubSoap}, ...};
// and runs a row's member with run(this, kSteps[tool].drag).
template <class Level>
struct ToolSteps {
    using Step = void (Level::*)();
    Step pick = nullptr;
    Step drag = nullptr;
    Step release = nullptr;
    Step done = nullptr;

    static void run(Level* level, Step step) {
        if (step) (level->*step)();
    }
};
