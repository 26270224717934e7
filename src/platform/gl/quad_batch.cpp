// The renderer's quad batcher: UI, text, particles and world texts go out in as few draws as
// the textures allow.
#include "platform/gl/renderer_impl.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace pitlane::gl {

using namespace glapi;
using namespace detail;

// Quads already waiting were placed for the old matrix, so they are drawn before it changes.
void Renderer::Impl::begin_quads(const Mat4& mvp) {
    flush();
    batch_mvp = mvp;
}

// A batch has one texture and one coverage mode; a change of either draws what is waiting. Call it
// before adding the quads that need the texture, since quads join whatever batch is open.
void Renderer::Impl::use_texture(GLuint tex, bool coverage) {
    if (tex == batch_texture && coverage == batch_coverage) return;
    flush();
    batch_texture = tex;
    batch_coverage = coverage;
}

void Renderer::Impl::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ta,
                          Vec2 tb, Vec2 tc, Vec2 td, const Color& col) {
    quad4(a, b, c, d, ta, tb, tc, td, col, col, col, col);
}

// Corners go round the outline: the quad is split along a–c into triangles a, b, c and a, c, d,
// six vertices without an index buffer.
void Renderer::Impl::quad4(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec2 ta,
                           Vec2 tb, Vec2 tc, Vec2 td, const Color& ca, const Color& cb,
                           const Color& cc, const Color& cd) {
    auto v = [](const Vec3& p, Vec2 t, const Color& k) {
        return QuadVertex{p.x, p.y, p.z, t.x, t.y, k.r, k.g, k.b, k.a};
    };
    quads.insert(quads.end(), {v(a, ta, ca), v(b, tb, cb), v(c, tc, cc), v(a, ta, ca), v(c, tc, cc),
                               v(d, td, cd)});
}

void Renderer::Impl::triangle(const Vec3& a, const Vec3& b, const Vec3& c, Vec2 ta, Vec2 tb,
                              Vec2 tc, const Color& k) {
    quads.push_back({a.x, a.y, a.z, ta.x, ta.y, k.r, k.g, k.b, k.a});
    quads.push_back({b.x, b.y, b.z, tb.x, tb.y, k.r, k.g, k.b, k.a});
    quads.push_back({c.x, c.y, c.z, tc.x, tc.y, k.r, k.g, k.b, k.a});
}

// Sets program, texture and buffers but not blending, depth or scissor, so quads must be flushed
// before a caller changes those.
void Renderer::Impl::flush() {
    if (quads.empty()) return;
    glUseProgram(quad_program);
    glUniformMatrix4fv(qu.mvp, 1, GL_FALSE, glm::value_ptr(batch_mvp));
    glUniform1i(qu.coverage, batch_coverage ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    // Texture 0 stands for no texture and is replaced by the white one.
    glBindTexture(GL_TEXTURE_2D, batch_texture ? batch_texture : white);
    glBindVertexArray(quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    const size_t bytes = quads.size() * sizeof(QuadVertex);
    if (bytes > quad_capacity) {
        // At least doubles, so a slowly growing batch does not enlarge the buffer each time: from
        // 1000 bytes, a need of 1500 gives 2000 and a need of 5000 gives 5000.
        quad_capacity = std::max(bytes, quad_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_capacity), nullptr,
                     GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for the last draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_capacity), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads.size()));
    ++stats->draw_calls;
    stats->triangles += static_cast<int>(quads.size() / 3);
    // An empty list marks the batch as drawn, which makes a second flush do nothing.
    quads.clear();
}

}  // namespace pitlane::gl
