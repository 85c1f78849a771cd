// The fragment programs' hand-made texture reads (include/texel_fetch.glsl) where the mip level
// changes from pixel to pixel, as it does along the lines where the distance crosses from one
// level to the next (a driver that shades pixels in blocks must still give each its own level). Every texel of the mipmapped fixture encodes its level and
// position, so a pixel shows exactly which texel it read; a read outside its level gives black.
#include "support/GLTestContext.h"
#include "support/TestImages.h"
#include "support/TestPaths.h"

#include <string>
#include <vector>

using tovrin_test::GLTest;

namespace {

const int targetSize = 64;
// The fixture's level 0 is 64 x 64 texels; level 6 is one texel.
const int textureSize = 64;
const int levelCount = 7;

// A texel's encoding: red the level, green and blue its column and row.
void texelColour(int level, int column, int row, unsigned char* rgba)
{
    rgba[0] = static_cast<unsigned char>(30 * level + 20);
    rgba[1] = static_cast<unsigned char>(4 * column);
    rgba[2] = static_cast<unsigned char>(4 * row);
    rgba[3] = 255;
}

GLuint makeEncodedTexture()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int level = 0; level < levelCount; ++level) {
        const int size = textureSize >> level;
        std::vector<unsigned char> texels(size_t(size * size * 4));
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column)
                texelColour(level, column, row, &texels[size_t((row * size + column) * 4)]);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levelCount - 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The level and texture coordinate each pixel reads: neighbouring pixels, across and within
// blocks of 2 x 2, take different levels; the coordinate lands on the centre of a texel of that
// level, a few repeats away from the texture (negative ones too), so the repeat is exercised.
const char* const placementSource = R"(
int pixelLevel(ivec2 pixel)
{
    return (pixel.x * 3 + pixel.y * 5) % 7;
}
vec2 readAt(ivec2 pixel, int level)
{
    int size = max(64 >> level, 1);
    vec2 texel = vec2((pixel * ivec2(7, 11) + ivec2(3, 1)) % size);
    return (texel + 0.5) / float(size) + vec2(pixel.x % 3 - 1, pixel.y % 5 - 2);
}
)";

int pixelLevel(int x, int y)
{
    return (x * 3 + y * 5) % 7;
}

void expectedTexel(int x, int y, unsigned char* rgba)
{
    const int level = pixelLevel(x, y);
    const int size = std::max(textureSize >> level, 1);
    texelColour(level, (x * 7 + 3) % size, (y * 11 + 1) % size, rgba);
}

std::string includeSource(const char* name)
{
    return tovrin_test::readFile(tovrin_test::sourceDir() + "/data/shaders/include/" + name);
}

GLuint compileStage(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = "";
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        ADD_FAILURE() << "the test program does not compile:\n" << log;
    }
    return shader;
}

// A triangle covering the target, the read of `readCall` in every pixel.
GLuint buildProgram(const std::string& readCall)
{
    const std::string vertexSource = R"(#version 330 core
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";
    const std::string fragmentSource = "#version 330 core\nuniform sampler2D map;\nout vec4 colour;\n" +
                                       includeSource("texel_wrap.glsl") + includeSource("texel_fetch.glsl") +
                                       placementSource +
                                       "void main()\n{\n    ivec2 pixel = ivec2(gl_FragCoord.xy);\n"
                                       "    int level = pixelLevel(pixel);\n    vec2 uv = readAt(pixel, level);\n"
                                       "    colour = " + readCall + ";\n}\n";
    const GLuint program = glCreateProgram();
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentSource);
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
}

struct ReadCase {
    const char* name;
    const char* readCall; // GLSL giving the pixel's colour from map, uv and level
};

void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

const ReadCase readCases[] = {
    {"NearestTexel", "nearestTexelAt(map, uv, level)"},
    // At a texel's centre the bilinear blend is that texel alone.
    {"BilinearTexel", "filteredTexelAt(map, uv, level)"},
};

} // namespace

class TexelFetchGLTest : public GLTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TexelFetchGLTest, EveryPixelReadsItsTexelOfItsOwnLevel)
{
    const ReadCase& row = GetParam();
    const GLuint texture = makeEncodedTexture();
    const GLuint program = buildProgram(row.readCall);
    ASSERT_FALSE(HasFailure());

    GLuint target = 0;
    GLuint framebuffer = 0;
    target = tovrin_test::createTexture(targetSize, targetSize, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, targetSize, targetSize);

    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, "map"), 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    const std::vector<unsigned char> pixels = tovrin_test::readPixelsRGBA(0, 0, targetSize, targetSize);
    int wrong = 0;
    for (int y = 0; y < targetSize; ++y) {
        for (int x = 0; x < targetSize; ++x) {
            unsigned char expected[4];
            expectedTexel(x, y, expected);
            const unsigned char* drawn = &pixels[size_t((y * targetSize + x) * 4)];
            if (std::equal(expected, expected + 4, drawn))
                continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") at level " << pixelLevel(x, y) << " shows "
                              << int(drawn[0]) << " " << int(drawn[1]) << " " << int(drawn[2]) << ", not "
                              << int(expected[0]) << " " << int(expected[1]) << " " << int(expected[2]);
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels reading another texel than their own";

    glUseProgram(0);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
}

INSTANTIATE_TEST_SUITE_P(Reads, TexelFetchGLTest, ::testing::ValuesIn(readCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });
