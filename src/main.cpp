#include "chart/RenderCommand.h"
#include "windows/Module1.h"

int main(int argc, char **argv)
{
    if (RenderCommand::wanted(argc, argv))
        return RenderCommand::main(argc, argv);
    return Module1::Main(argc, argv);
}
