// The renderer's GLSL 3.30 programs: lit/unlit meshes, textured coloured quads (UI, text,
// particles, world texts), the gradient sky and projected textures (shadows, decals).
#pragma once

namespace pitlane::gl::shaders {

// Lighting is worked out per vertex: the scene is boxes, cylinders and long flat road pieces
// lit by one directional light, where per-pixel lighting looks the same and software
// rasterisation spends most of its time in the fragment shader.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform vec4 u_tex_st;  // scale xy, offset zw
uniform vec4 u_rim_color;   // rgb, a = strength (0: no rim)
uniform float u_rim_power;
uniform float u_gloss;
uniform int u_lit;
uniform int u_two_sided;    // built meshes may face either way: light the side we see
uniform vec3 u_light_dir;   // the way the light travels, unit length
uniform vec3 u_light_color; // colour × intensity; black without a light
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_equator;
uniform vec3 u_ambient_ground;
uniform vec3 u_camera_pos;
uniform vec3 u_camera_forward;
out vec2 v_uv;
out vec4 v_tint;  // vertex colour × light; multiplies the surface colour
out vec3 v_add;   // highlight and rim, added after
out float v_depth;  // along the view; linear in position, so it interpolates exactly
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_uv = a_uv * u_tex_st.xy + u_tex_st.zw;
    v_depth = dot(world.xyz - u_camera_pos, u_camera_forward);
    vec3 light = vec3(1.0);
    v_add = vec3(0.0);
    if (u_lit != 0) {
        vec3 n = normalize(u_normal_matrix * a_normal);
        vec3 to_eye = normalize(u_camera_pos - world.xyz);
        if (u_two_sided != 0 && dot(n, to_eye) < 0.0) n = -n;
        float up = n.y;
        vec3 ambient = up >= 0.0 ? mix(u_ambient_equator, u_ambient_sky, up)
                                 : mix(u_ambient_equator, u_ambient_ground, -up);
        vec3 l = -u_light_dir;
        float diffuse = max(dot(n, l), 0.0);
        vec3 h = normalize(l + to_eye);
        float specular = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, u_gloss)) * u_gloss * 0.6;
        light = ambient + u_light_color * diffuse;
        v_add = u_light_color * specular * step(0.0001, diffuse);
        if (u_rim_color.a > 0.0) {
            float rim = pow(1.0 - clamp(dot(n, to_eye), 0.0, 1.0), u_rim_power);
            v_add += u_rim_color.rgb * rim * u_rim_color.a;
        }
    }
    v_tint = vec4(a_color.rgb * light, a_color.a);
    gl_Position = u_view_proj * world;
}
)";

// Compiled once per variant, after "#version" and the defines TEXTURED (0 none, 1, 2 cut out
// where the texture's alpha is under a half, 3 painted where its alpha is) and FOG_MODE
// (0 none, 1 linear, 2 exponential, 3 exponential squared).
inline constexpr const char* kMeshFragment = R"(
in vec2 v_uv;
in vec4 v_tint;
in vec3 v_add;
in float v_depth;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec3 u_fog_params;  // density, start, end
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
    vec4 base = u_color * v_tint;
#if TEXTURED == 3
    // A livery: the colour paints only where the texture's alpha says paint.
    vec4 t = texture(u_texture, v_uv);
    base = v_tint * vec4(mix(t.rgb, t.rgb * u_color.rgb, t.a), u_color.a);
#elif TEXTURED
    base *= texture(u_texture, v_uv);
#if TEXTURED == 2
    if (base.a < 0.5) discard;
    base.a = 1.0;
#endif
#endif
    vec3 rgb = base.rgb + v_add;
#if FOG_MODE != 0
    float d = max(v_depth, 0.0);
#if FOG_MODE == 1
    float f = (u_fog_params.z - d) / max(u_fog_params.z - u_fog_params.y, 1e-4);
#elif FOG_MODE == 2
    float f = exp(-u_fog_params.x * d);
#else
    float f = exp(-(u_fog_params.x * d) * (u_fog_params.x * d));
#endif
    rgb = mix(u_fog_color, rgb, clamp(f, 0.0, 1.0));
#endif
    o_color = vec4(rgb, base.a);
}
)";

inline constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_coverage;  // 1: the texture is a glyph atlas (coverage in red)
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    if (u_coverage != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    o_color = t * v_color;
}
)";

// The sky: a dome of directions around the camera drawn at the far plane, its colour worked
// out per vertex (a gradient from the horizon up, soft clouds from a few octaves of value
// noise, the sun's glow), so a sky pixel costs only its interpolated colour. The sun's disc is
// a small fan drawn with the same program (u_sun_pass).
inline constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;  // a unit direction (the fan: around +z)
uniform mat4 u_view_proj;   // rotation only: the sky never comes nearer
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_sky_ground;
uniform vec3 u_sun_dir;     // towards the sun, unit length
uniform vec3 u_sun_color;   // black: no sun
uniform vec4 u_cloud;       // x cover 0..1, y brightness, zw drift
uniform int u_sun_pass;
uniform mat3 u_sun_basis;   // turns +z onto the sun
out vec3 v_color;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                   mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                   mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}
void main() {
    vec3 d = u_sun_pass != 0 ? u_sun_basis * a_position : a_position;
    gl_Position = (u_view_proj * vec4(d, 1.0)).xyww;
    if (u_sun_pass != 0) {
        v_color = u_sun_color * 3.0;
        return;
    }
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(u_sky_horizon, u_sky_top, sqrt(y))
                      : mix(u_sky_horizon, u_sky_ground, min(-y * 6.0, 1.0));
    float s = max(dot(d, u_sun_dir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    vec3 glow = u_sun_color * (s16 * s16 * 0.4 + s4 * s2 * 0.12);
    // Clouds on a flat layer: where the view ray meets it, the noise there.
    float up = max(y, 0.0);
    vec2 at = d.xz / (up + 0.12) * 1.4 + u_cloud.zw;
    float n = noise(vec3(at, 0.5)) * 0.6 + noise(vec3(at * 2.3, 3.7)) * 0.3 + noise(vec3(at * 5.1, 7.1)) * 0.1;
    float cover = clamp((n - 1.0 + u_cloud.x) * 3.0, 0.0, 1.0) * min(up * 6.0, 1.0);
    vec3 cloud = mix(u_sky_horizon, vec3(1.0), 0.55) * u_cloud.y * (0.8 + 0.2 * n);
    v_color = mix(c + glow, cloud + glow * 0.3, cover);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 v_color;
out vec4 o_color;
void main() {
    o_color = vec4(v_color, 1.0);
}
)";

// A projector's texture laid over a receiver already drawn: the receiver is drawn again at the
// same depth, and each pixel takes its place in the projector's volume to read the texture.
// The texture's alpha is the coverage (a shadow camera clears to clear and draws its casters
// opaque), softened by a few taps around the pixel.
inline constexpr const char* kProjectorVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform mat4 u_projector;     // world to the projector's clip space
uniform vec3 u_projector_dir; // the way it projects, unit length
uniform int u_two_sided;
out vec4 v_projected;
out float v_facing;  // 1 where the surface faces the projector square on, 0 edge on
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_projected = u_projector * world;
    float facing = -dot(normalize(u_normal_matrix * a_normal), u_projector_dir);
    v_facing = u_two_sided != 0 ? abs(facing) : facing;
    gl_Position = u_view_proj * world;
}
)";

inline constexpr const char* kProjectorFragment = R"(#version 330 core
in vec4 v_projected;
in float v_facing;
uniform sampler2D u_shadow;
uniform sampler2D u_falloff;
uniform int u_has_falloff;  // 0: fade out over the far half of the volume
uniform vec4 u_color;
uniform float u_intensity;
uniform vec2 u_texel;  // the softening taps' reach in texture units
out vec4 o_color;
void main() {
    vec3 p = v_projected.xyz / v_projected.w;
    if (v_facing <= 0.0 || any(greaterThan(abs(p), vec3(1.0)))) discard;
    vec2 uv = p.xy * 0.5 + 0.5;
    float cover = texture(u_shadow, uv).a * 0.2;
    cover += (texture(u_shadow, uv + vec2(u_texel.x, 0.0)).a +
              texture(u_shadow, uv - vec2(u_texel.x, 0.0)).a +
              texture(u_shadow, uv + vec2(0.0, u_texel.y)).a +
              texture(u_shadow, uv - vec2(0.0, u_texel.y)).a) * 0.125;
    cover += (texture(u_shadow, uv + u_texel).a + texture(u_shadow, uv - u_texel).a +
              texture(u_shadow, uv + vec2(u_texel.x, -u_texel.y)).a +
              texture(u_shadow, uv + vec2(-u_texel.x, u_texel.y)).a) * 0.075;
    float depth = p.z * 0.5 + 0.5;
    float fade = u_has_falloff != 0 ? texture(u_falloff, vec2(depth, 0.5)).a
                                    : 1.0 - smoothstep(0.5, 1.0, depth);
    float a = cover * u_intensity * u_color.a * fade * min(v_facing * 4.0, 1.0);
    if (a < 0.004) discard;
    o_color = vec4(u_color.rgb, a);
}
)";

}  // namespace pitlane::gl::shaders
