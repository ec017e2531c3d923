/*
 * Plays level scripts one after another in a single game session, moving on through the map as
 * long as each level ends with a usable Next button. Where that chain breaks, a new session is
 * opened with its store set so that the next level is reachable. Each finished level adds a
 * picture and the unlocked level to the result, and the pictures are finally drawn onto one sheet.
 * A script that fails ends the demo at once with status 2 and no sheet.
 */
#include "platform/headless/Demo.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/Progress.h"
#include "engine/graphics/Canvas.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Node.h"
#include "engine/storage/KeyValueStore.h"
#include "platform/headless/ScriptRunner.h"

using namespace engine;
namespace fs = std::filesystem;

namespace velmora {

fs::path levelScript(const fs::path& dir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.txt", level);
    return dir / name;
}

namespace {
int playFile(Session& session, const fs::path& file, std::ostream& log, std::string& error) {
    std::ifstream in(file);
    // The same non-zero convention as a failed script, so runDemo() has one test for both; error
    // names the file in either case.
    if (!in) {
        error = file.string() + ": cannot be read";
        return 2;
    }
    std::ostringstream ignored;  // dumps in a demo script are not wanted on the console
    ScriptResult r = ScriptRunner(session, ignored).run(in);
    if (r.status != 0) error = file.string() + ": " + r.error;
    return r.status;
}
}  // namespace

DemoResult runDemo(const DemoOptions& options, std::ostream& log) {
    DemoResult result;
    std::error_code ec;
    // A folder that already exists is no error, so pictures from an earlier demo may be
    // overwritten.
    fs::create_directories(options.out, ec);
    if (ec) {
        result.status = 1;
        result.error = "cannot make " + options.out.string() + ": " + ec.message();
        return result;
    }
    const fs::path start = options.walkthrough / "start.txt";
    std::unique_ptr<Session> session;
    bool chainBroken = true;  // a fresh session is needed before the next level
    for (int level = 1; level <= 21; ++level) {
        fs::path script = levelScript(options.walkthrough, level);
        // If only levels 1, 2 and 4 have scripts, level 3 is skipped and level 4 starts in a new
        // session with UnlockLevel 4.
        if (!fs::exists(script)) {
            chainBroken = true;
            continue;
        }
        if (chainBroken) {
            // The levels before this one have no script: start as a player who has reached it.
            SessionOptions so = options.session;
            if (level > 1) {
                so.store.push_back({kIsFirstTime, true});
                so.store.push_back({kUnlockLevel, level});
                so.store.push_back({kNewOpenLevel, level});
            }
            // The list of missing content belongs to the session, so it must be copied out before
            // the reset. The reset itself comes before the new session is made, so that two never
            // exist together.
            if (session) result.missing.insert(session->engine().files().missing().begin(),
                                               session->engine().files().missing().end());
            session.reset();
            session = std::make_unique<Session>(so);
            if (options.onFrame) session->setFrameHook(options.onFrame);
            // Played only in a new session, to get from the title to the map; a session carried
            // over from the last level is there already. The file is optional.
            if (fs::exists(start) && playFile(*session, start, log, result.error) != 0) {
                result.status = 2;
                return result;
            }
            chainBroken = false;
        }
        log << "level " << level << ": " << script.filename().string() << std::endl;
        if (playFile(*session, script, log, result.error) != 0) {
            result.status = 2;
            return result;
        }
        // Leaves before the picture is taken, so an interrupted level adds no screenshot. The
        // status stays 0, and the sheet is made from the levels finished so far.
        if (session->ended()) break;  // the window was closed, or the game quit
        result.unlockedAfter.push_back({level, session->store().getInteger(kUnlockLevel)});
        if (options.afterLevel) options.afterLevel(*session, level);
        fs::path shot = options.out / ("level" + std::string(level < 10 ? "0" : "") + std::to_string(level) + ".png");
        session->screenshot(shot);
        result.shots.push_back(shot);
        // On to the map with the overlay's Next button, as the player would.
        if (Node* next = session->scene() ? session->scene()->findByName("next") : nullptr; next && next->isVisible()) {
            // The tap is followed by two seconds of game time before the next level's script
            // begins. Without a visible button the next level gets a new session instead.
            session->tap(session->centreOf(*next));
            session->advance(2.0);
        } else {
            chainBroken = true;
        }
    }
    if (session) result.missing.insert(session->engine().files().missing().begin(), session->engine().files().missing().end());
    if (!result.shots.empty()) {
        result.contactSheet = options.out / "contact-sheet.png";
        // The path is cleared when writing fails, so a non-empty contactSheet means that the file
        // was written.
        if (!writeContactSheet(result.shots, result.contactSheet)) result.contactSheet.clear();
    }
    return result;
}

bool writeContactSheet(const std::vector<fs::path>& pictures, const fs::path& out) {
    constexpr int kThumbW = 192, kThumbH = 256, kGap = 8, kColumns = 6;
    int n = int(pictures.size());
    // Rows are rounded up: 8 pictures give 6 columns and (8 + 5) / 6 = 2 rows, a sheet of 1208 x
    // 536 with a gap on every side.
    int cols = std::min(n, kColumns), rows = (n + kColumns - 1) / kColumns;
    auto sheet = Texture::create(cols * (kThumbW + kGap) + kGap, rows * (kThumbH + kGap) + kGap);
    if (!sheet || sheet->empty()) return false;
    sheet->fill({40, 24, 32, 255});
    Canvas canvas(*sheet);
    for (int i = 0; i < n; ++i) {
        auto image = Image::load(pictures[size_t(i)]);
        // An unreadable picture leaves its cell empty, and the others keep their places.
        if (!image) continue;
        auto tex = Texture::fromImage(std::move(*image));
        int col = i % kColumns, row = i / kColumns;
        // Canvas y runs up: row 0 of the grid is at the top of the sheet.
        float x = float(kGap + col * (kThumbW + kGap));
        // On a sheet 536 high, row 0 starts at 536 - 264 = 272 and row 1 at 8.
        float y = float(sheet->height() - (row + 1) * (kThumbH + kGap));
        // The picture is scaled first and then moved. Each axis has its own factor, so a frame
        // that is not 3:4 is squeezed to fill its cell.
        Affine world = Affine::translate(x, y) *
                       Affine::scale(float(kThumbW) / float(tex->width()), float(kThumbH) / float(tex->height()));
        canvas.drawTexture(*tex, world);
    }
    return Image::savePng(out, sheet->pixels(), sheet->width(), sheet->height());
}

}  // namespace velmora
