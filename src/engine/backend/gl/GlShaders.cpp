/*
 * Holds the GLSL ES 3.00 sources for the toon meshes, sky, blob shadows, particles and UI as C
 * strings. The toon vertex source is a body without a #version line: one of three prefixes goes in
 * front of it and settles which outputs it has, so each prefix needs the fragment shader that
 * declares the same ones. The other sources are complete. Attribute locations are fixed in the
 * text, so vertex arrays must be laid out to match. Uniforms are looked up by name, and a renamed
 * one yields location -1, which GL silently ignores when it is set.
 */
#include "engine/backend/gl/GlShaders.h"

namespace engine::gl::shaders {

// One vertex shader for every way a mesh is lit. SHADE_PER_VERTEX works the whole toon colour
// out per vertex, which is exact on faceted triangles (one normal, so one N.L, throughout);
// FLAT_COLOR also hands the pixels a single colour per triangle when its corners agree.
const char* const kToonVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iBaseColor;
layout(location = 12) in vec4 iSurface;
layout(location = 13) in vec4 iFlags;
uniform mat4 uViewProj;
uniform sampler2D uBaseMap;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#ifdef SHADE_PER_VERTEX
uniform vec3 uToLight;
#ifdef FLAT_COLOR
flat out vec4 vColor;
#else
out vec4 vColor;
#endif
#else
out vec3 vNormal;
out vec3 vShadowColor;
out vec3 vLitColor;
out float vAlpha;
flat out vec4 vRamp;
#endif
const float kPlainShadow = 0.45;
const float kShadowFloor = 0.35;
const float kHighEdge = 0.55;
const float kMidBand = 0.9;
// Everything that does not depend on the pixel is worked out here, per vertex: on a software
// rasteriser the pixel shader is most of the frame. The palette cell is the same across a
// face, so looking it up per vertex gives the same picture as per pixel.
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vec3 n = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vec3 albedo;
    vec3 shadowTint;
    if (iFlags.x > 0.5) {
        float u = aUv.x + iSurface.x;
        albedo = textureLod(uBaseMap, vec2(u, iSurface.y), 0.0).rgb;
        shadowTint = iBaseColor.rgb;
        // A vertex with a negative uv.y belongs to a mark keyed to texel column -uv.y - 1 of
        // the map: it shows, in its vertex colour, only while u falls in that column. The
        // marks of every column share one mesh; the material's offset picks the one shown.
        if (aUv.y < 0.0) {
            float width = float(textureSize(uBaseMap, 0).x);
            float column = clamp(floor(u * width), 0.0, width - 1.0);
            if (abs(column - (-aUv.y - 1.0)) > 0.5) {
                // Every corner on one point beyond the far plane: the triangle is dropped.
#ifdef SHADE_PER_VERTEX
                vColor = vec4(0.0);
#else
                vNormal = vec3(0.0, 1.0, 0.0);
                vShadowColor = vec3(0.0);
                vLitColor = vec3(0.0);
                vAlpha = 0.0;
                vRamp = vec4(0.0);
#endif
                gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
                return;
            }
            albedo = vec3(1.0);
        }
    } else {
        albedo = iBaseColor.rgb;
        shadowTint = vec3(kPlainShadow);
    }
    albedo *= aColor.rgb;
    float alpha = iFlags.z > 0.5 ? iBaseColor.a * aColor.a : 1.0;
    vec3 shadowColor;
    vec3 litColor;
    if (iFlags.y > 0.5) {
        shadowColor = albedo;
        litColor = albedo;
    } else {
        float up = normalize(n).y * 0.5 + 0.5;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, up);
        // The tint darkens the shadow band by up to two thirds; even 0 keeps the form readable.
        shadowColor = albedo * mix(vec3(kShadowFloor), vec3(1.0), shadowTint) * ambient;
        litColor = albedo * uLightColor;
    }
    // Ramp edges as linear ramps: start and 1 / width of the lit edge and of the bright edge.
    // Unlit surfaces sit past both edges, in the full albedo.
    float width = 2.0 * max(iSurface.w, 0.002);
    float start = iFlags.y > 0.5 ? -4.0 : iSurface.z - 0.5 * width;
    vec4 ramp = vec4(start, 1.0 / width, start + kHighEdge, 0.0);
#ifdef SHADE_PER_VERTEX
    // The same ramp as the pixel shader's, front faces only (two-sided surfaces shade per pixel).
    float ndl = dot(normalize(n), uToLight);
    float lit = clamp((ndl - ramp.x) * ramp.y, 0.0, 1.0);
    float high = clamp((ndl - ramp.z) * ramp.y, 0.0, 1.0);
    vColor = vec4(mix(mix(shadowColor, litColor * kMidBand, lit), litColor, high), alpha);
#else
    vNormal = n;
    vShadowColor = shadowColor;
    vLitColor = litColor;
    vAlpha = alpha;
    vRamp = ramp;
#endif
    gl_Position = uViewProj * world;
}
)";

// Goes in front of kToonVertexBody, as #version must come first in the source. The body's marks
// work the same under all three prefixes: on a map 8 texels wide, a vertex with uv.y of -3 belongs
// to column 2, so it shows only while u lies from 0.25 up to 0.375. Elsewhere all corners of the
// mark land on one point outside the clip volume and nothing is drawn.
const char* const kToonPerVertex = "#version 300 es\n#define SHADE_PER_VERTEX\n";
// A flat output takes its value from one corner of the triangle, the last one in GL ES, without
// blending. It therefore suits only triangles whose corners work out to the same colour; others
// would lose their gradient.
const char* const kToonPerFace = "#version 300 es\n#define SHADE_PER_VERTEX\n#define FLAT_COLOR\n";
// Defines nothing, so the body hands on the normal, both band colours and the ramp for
// kToonFragment to combine. With iSurface.z of 0 and iSurface.w of 0.05 the ramp is 0.1 wide,
// starts at -0.05 and has its bright edge start at 0.5: N.L of 0 is half lit, 0.55 is fully lit
// and half bright, and 0.6 is fully bright. The floor of 0.002 on iSurface.w keeps 1 / width
// finite, at most 250.
const char* const kToonPerPixel = "#version 300 es\n";

// Toon ramp: N.L against "_RampOffset" gives the shadow / lit edge, softened by
// "_RampSmoothness"; a second, higher edge adds the brightest band on faces turned to the sun.
// With the palette, "_BaseColor" tints the shadow band; without it, it is the albedo.
const char* const kToonFragment = R"(#version 300 es
precision highp float;
uniform vec3 uToLight;
in vec3 vNormal;
in vec3 vShadowColor;
in vec3 vLitColor;
in float vAlpha;
flat in vec4 vRamp;
out vec4 fragColor;
const float kMidBand = 0.9;
void main() {
    float ndl = dot(normalize(vNormal), uToLight) * (gl_FrontFacing ? 1.0 : -1.0);
    float lit = clamp((ndl - vRamp.x) * vRamp.y, 0.0, 1.0);
    float high = clamp((ndl - vRamp.z) * vRamp.y, 0.0, 1.0);
    vec3 c = mix(mix(vShadowColor, vLitColor * kMidBand, lit), vLitColor, high);
    fragColor = vec4(c, vAlpha);
}
)";

// Pairs with kToonPerVertex. The ramp has already been applied at the corners, so the rasteriser
// blends finished colours; on a triangle whose corner normals differ, a band edge would smear
// across it instead of staying sharp.
const char* const kToonFragmentPerVertex = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Pairs with kToonPerFace. The flat qualifier must stand on both sides, since GLSL ES 3.00 refuses
// to link a varying whose interpolation differs between the stages.
const char* const kToonFragmentPerFace = R"(#version 300 es
precision highp float;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Needs no vertex data: IDs 0, 1 and 2 give p of (0,0), (2,0) and (0,2), hence corners (-1,-1),
// (3,-1) and (-1,3), one triangle that takes in the whole viewport. vHeight runs from 0 at the
// bottom of the viewport to 1 at its top. Depth comes out as exactly 1, equal to the cleared
// value, so behind a scene the sky passes only with GL_LEQUAL.
const char* const kSkyVertex = R"(#version 300 es
out float vHeight;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = p.y;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The smoothstep flattens the gradient near both ends: a quarter of the way up, the mix holds
// about 0.16 of uTop rather than 0.25.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uTop;
uniform vec3 uBottom;
in float vHeight;
out vec4 fragColor;
void main() {
    float t = smoothstep(0.0, 1.0, clamp(vHeight, 0.0, 1.0));
    fragColor = vec4(mix(uBottom, uTop, t), 1.0);
}
)";

// IDs 0 to 3 give corners (-1,-1), (1,-1), (-1,1) and (1,1), the order of a triangle strip. The
// square lies level in x and z at the centre's height, with iCenterRadius.w as half its side. Both
// attributes must stay the same over the four corners, so they have to advance per instance.
const char* const kBlobVertex = R"(#version 300 es
layout(location = 0) in vec4 iCenterRadius;
layout(location = 1) in float iStrength;
uniform mat4 uViewProj;
out vec2 vCorner;
out float vStrength;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = c;
    vStrength = iStrength;
    vec3 world = iCenterRadius.xyz + vec3(c.x, 0.0, c.y) * iCenterRadius.w;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Full strength out to a quarter of the radius, half at 0.625 and nothing from 1 on, so the
// square's corners, at about 1.41, vanish and a round spot remains. The colour is not multiplied
// by alpha here; the blend has to do that.
const char* const kBlobFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in float vStrength;
out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = vStrength * (1.0 - smoothstep(0.25, 1.0, d));
    fragColor = vec4(0.05, 0.07, 0.16, a);
}
)";

// Spans the quad along uRight and uUp so that it faces the camera. Unlike the blob's radius,
// iCenterSize.w is the full side, hence the half: a size of 2 reaches 1 each way when the axes
// have unit length. The fragment shader maps vCorner from -1..1 to 0..1 for the sprite; without
// one, the dot's alpha factor is 1 in the middle, 0.325 halfway out and 0 at the rim.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 iCenterSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vCorner = c;
    vColor = iColor;
    vec3 world = iCenterSize.xyz + (uRight * c.x + uUp * c.y) * (iCenterSize.w * 0.5);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Without a sprite texture each particle is a soft round dot, brightest in the middle.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uSprite;
uniform float uUseSprite;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseSprite > 0.5) {
        c *= texture(uSprite, vCorner * 0.5 + 0.5);
    } else {
        float d = length(vCorner);
        float a = 1.0 - smoothstep(0.0, 1.0, d);
        c.a *= a * a * (1.6 - 0.6 * a);
    }
    fragColor = c;
}
)";

// Maps positions in uScreen's units to clip space: on an 800 x 600 screen, (400,150) becomes
// (0,-0.5). Nothing is flipped, so y = 0 is the bottom edge and y grows upwards. uScreen must not
// be zero on either axis.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Vertex colour tints and fades the picture in one multiplication, alpha included, so a white
// vertex colour leaves the texels as they are.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// An opaque picture faded by the blend's constant alpha: no colour to interpolate or multiply.
const char* const kUiFadedFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv);
}
)";

// Gives what kUiFragment would with a white texture, but without a texture fetch for each pixel.
// kUiVertex still writes vUv; an output the fragment stage does not declare is no link error.
const char* const kUiPlainFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

}  // namespace engine::gl::shaders
