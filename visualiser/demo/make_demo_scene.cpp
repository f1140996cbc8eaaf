// Writes the visualiser's built-in scene to the file named on the command
// line; the build embeds that file as the resource ":/SCENE/DEMO".
#include "platform/cli/HelpOption.h"
#include "visualiser/SceneDocument.h"
#include "visualiser/demo/DemoSceneAuthor.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (stagora::cli::AnswerHelp(argc, argv, "usage: make_demo_scene SCENE-FILE"))
        return 0;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <scene file>\n", argv[0]);
        return 2;
    }
    stagora::vis::CfollowDoc document;
    stagora::vis::AuthorDemoScene(document);
    stagora::vis::CArchiveWriter out;
    document.WriteScene(out);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const auto& bytes = out.Bytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
