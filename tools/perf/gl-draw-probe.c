/* Which draws make llvmpipe compile, and in what GL state.
 *
 * Preloaded into a GL program, it logs each draw during which llvmpipe compiled a module
 * (one LLVMRunPasses per module) with the module names (fsN_variantM: a fragment shader
 * variant; setup_variant_N: triangle setup; draw_llvm_vs_variantN: the vertex shader as the
 * draw module runs it) and the GL state of the draw: program, blend, depth, cull, scissor,
 * bound textures and samplers, and every enabled vertex attribute with its pointer. It also
 * logs each draw state not seen before (pointers included, so those lines are many).
 * "frame N" counts glFinish calls, one a frame in RenderBench's window run.
 *
 *   cc -O1 -shared -fPIC -o /tmp/gl-draw-probe.so tools/perf/gl-draw-probe.c -ldl
 *   cd build/default && MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=15 \
 *     SDL_VIDEODRIVER=offscreen PARCELHOP_BENCH_RUNS=1 PARCELHOP_BENCH_FRAME_LOG=/tmp/f.txt \
 *     LD_PRELOAD=/tmp/gl-draw-probe.so ./bench/RenderBench --benchmark_filter=Window \
 *     2>&1 | grep -E '^(MODULE|COMPILED)'
 *
 * The libLLVM symbol version (LLVM_15) is the one Debian 12's Mesa links against. */
#define _GNU_SOURCE
#include <GLES3/gl31.h>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
/* Shape of the two libLLVM calls made through looked-up pointers is kept to plain void pointers,
   so no LLVM header is needed. */
typedef void* (*fn2_t)(void*, const char*, void*, void*);
static int compiles, frame;
/* Running total of compile time. Around and glFinish note it before a call and compare it
   afterwards, which ties a compile to the call it happened in. */
static double compileMs;
/* Being preloaded, this definition is found before libLLVM's own. It passes the call on to the
   real function, adds the time it took to compileMs and hands back the result untouched. */
void* LLVMRunPasses(void* m, const char* p, void* tm, void* o) {
    static fn2_t real;
    /* RTLD_NEXT skips this library, which would otherwise find itself and recurse. The version
       string has to match the libLLVM in use. */
    if (!real) real = (fn2_t)dlvsym(RTLD_NEXT, "LLVMRunPasses", "LLVM_15");
    struct timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    void* r = real(m, p, tm, o);
    clock_gettime(CLOCK_MONOTONIC, &b);
    ++compiles;
    {
        typedef const char* (*idf)(void*, size_t*);
        static idf id;
        /* Looked up at run time so that the probe needs no link to libLLVM; if the name is not
           found, the MODULE line is left out. */
        if (!id) id = (idf)dlsym(RTLD_DEFAULT, "LLVMGetModuleIdentifier");
        size_t l;
        if (id) fprintf(stderr, "MODULE %s\n", id(m, &l));
    }
    /* The nanosecond part may be negative and still comes out right: from 1 s 900,000,000 ns to 2
       s 100,000,000 ns is 1000 - 800 = 200 ms. The end was taken before the print, so printing is
       not counted. */
    compileMs += (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
    return r;
}
/* Declares a static pointer in the calling function and fills it on first use, with the type taken
   from the GL header's declaration. It has to stand before the real_ name is used. */
#define REAL(name, type)                  \
    static __typeof__(&name) real_##name; \
    if (!real_##name) real_##name = (__typeof__(&name))dlsym(RTLD_NEXT, #name)
typedef void (*tex_level_t)(GLenum, GLint, GLenum, GLint*);
/* Builds the state line in s piece by piece, with k as the length so far. Two draws count as the
   same state when their lines are equal, so whatever is added here also splits states more finely. */
static void State(char* s, size_t n, const char* what, GLenum mode, GLsizei count) {
    GLint v[16];
    int k = 0;
/* Makes a query usable as a printf argument. It yields the first value only, so the colour mask,
   viewport and scissor box are fetched by separate calls. */
#define G(e) (glGetIntegerv(e, v), v[0])
    k += snprintf(s + k, n - k,
                  "%s mode %x n %d prog %d fbo %d vao %d blend %d [%x %x %x %x eq %x] depth %d "
                  "func %x mask %d cull %d %x front %x scis %d",
                  what, mode, count, G(GL_CURRENT_PROGRAM), G(GL_DRAW_FRAMEBUFFER_BINDING),
                  G(GL_VERTEX_ARRAY_BINDING), glIsEnabled(GL_BLEND), G(GL_BLEND_SRC_RGB),
                  G(GL_BLEND_DST_RGB), G(GL_BLEND_SRC_ALPHA), G(GL_BLEND_DST_ALPHA),
                  G(GL_BLEND_EQUATION_RGB), glIsEnabled(GL_DEPTH_TEST), G(GL_DEPTH_FUNC),
                  G(GL_DEPTH_WRITEMASK), glIsEnabled(GL_CULL_FACE), G(GL_CULL_FACE_MODE),
                  G(GL_FRONT_FACE), glIsEnabled(GL_SCISSOR_TEST));
    glGetIntegerv(GL_COLOR_WRITEMASK, v);
    k += snprintf(s + k, n - k, " cmask %d%d%d%d sten %d a2c %d poff %d", v[0], v[1], v[2], v[3],
                  glIsEnabled(GL_STENCIL_TEST), glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE),
                  glIsEnabled(GL_POLYGON_OFFSET_FILL));
    /* The loop below switches texture units, so the program's own choice is kept and put back
       afterwards; otherwise its next bind would land on the wrong unit. */
    GLint active = G(GL_ACTIVE_TEXTURE);
    static tex_level_t lvl;
    if (!lvl) lvl = (tex_level_t)dlsym(RTLD_DEFAULT, "glGetTexLevelParameteriv");
    for (int u = 0; u < 4; ++u) {
        glActiveTexture(GL_TEXTURE0 + u);
        GLint t = G(GL_TEXTURE_BINDING_2D), smp = G(GL_SAMPLER_BINDING);
        /* Units without a 2D texture are left out, together with any sampler bound there. Only
           units 0 to 3 are looked at. */
        if (!t) continue;
        GLint minf, magf, ws, wt, maxl, w = 0, h = 0, fmt = 0, cmp;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minf);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magf);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &ws);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wt);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxl);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &cmp);
        /* Without this function the size and format stay 0 in the line. */
        if (lvl) {
            lvl(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            lvl(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            lvl(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &fmt);
        }
        k += snprintf(s + k, n - k,
                      " | u%d tex %d smp %d %dx%d fmt %x min %x mag %x wrap %x %x maxl %d cmp %d",
                      u, t, smp, w, h, fmt, minf, magf, ws, wt, maxl, cmp);
    }
    glActiveTexture(active);
    glGetIntegerv(GL_VIEWPORT, v);
    k += snprintf(s + k, n - k, " | vp %d %d %d %d", v[0], v[1], v[2], v[3]);
    glGetIntegerv(GL_SCISSOR_BOX, v);
    k += snprintf(s + k, n - k, " sc %d %d %d %d |", v[0], v[1], v[2], v[3]);
    /* Sixteen is the number of vertex attributes that GLES 3 guarantees; disabled ones are
       skipped. */
    for (int a = 0; a < 16; ++a) {
        GLint en, sz, ty, st, no, in, dv, bb;
        void* p;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &en);
        if (!en) continue;
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_SIZE, &sz);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_TYPE, &ty);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &st);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &no);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_INTEGER, &in);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &dv);
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bb);
        /* With a buffer bound (b not 0) this is an offset into it, otherwise an address in the
           program's memory. */
        glGetVertexAttribPointerv(a, GL_VERTEX_ATTRIB_ARRAY_POINTER, &p);
        k += snprintf(s + k, n - k, " a%d b%d %dx%x s%d n%d i%d d%d @%ld", a, bb, sz, ty, st, no,
                      in, dv, (long)p);
    }
    GLint fbo = G(GL_DRAW_FRAMEBUFFER_BINDING), samples = G(GL_SAMPLES);
    k += snprintf(s + k, n - k, " | samples %d", samples);
    (void)fbo;
}
/* Each slot is as large as the line buffer in Around, so a line copied from there fits. The table
   takes 4096 * 2048 bytes, 8 MiB. */
static char seen[4096][2048];
static int nseen;
/* Called in pairs around the real draw. The first call (before = 1) records the state and the
   compile total, the second compares and prints. Both values wait in statics between the two, so
   pairs must not be nested. */
static void Around(const char* what, GLenum mode, GLsizei count, int before) {
    static char s[2048];
    static double ms0;
    if (before) {
        State(s, sizeof s, what, mode, count);
        ms0 = compileMs;
        return;
    }
    int found = 0;
    for (int i = 0; i < nseen; ++i)
        if (!strcmp(seen[i], s)) {
            found = 1;
            break;
        }
    /* Once the table is full a further state is not stored, and it is reported as new each time it
       comes. */
    if (!found && nseen < 4096) strcpy(seen[nseen++], s);
    /* The total is unchanged unless a compile was added, so comparing doubles exactly works here:
       120.0 before and 135.5 after reports 15.5 ms. A new state that also compiled gets this line
       only, not a STATE line. */
    if (compileMs != ms0)
        fprintf(stderr, "COMPILED frame %d %.1f ms (%s): %s\n", frame, compileMs - ms0,
                found ? "state seen before" : "new state", s);
    else if (!found)
        fprintf(stderr, "STATE frame %d: %s\n", frame, s);
}
/* The instance count goes to the real draw but not into the line, so draws that differ only there
   share one state. */
void glDrawElementsInstanced(GLenum m, GLsizei c, GLenum t, const void* i, GLsizei n) {
    REAL(glDrawElementsInstanced, void (*)(GLenum, GLsizei, GLenum, const void*, GLsizei));
    Around("elemInst", m, c, 1);
    real_glDrawElementsInstanced(m, c, t, i, n);
    Around("elemInst", m, c, 0);
}
void glDrawElements(GLenum m, GLsizei c, GLenum t, const void* i) {
    REAL(glDrawElements, void (*)(GLenum, GLsizei, GLenum, const void*));
    Around("elem", m, c, 1);
    real_glDrawElements(m, c, t, i);
    Around("elem", m, c, 0);
}
/* The first vertex is not part of the line either. */
void glDrawArrays(GLenum m, GLint f, GLsizei c) {
    REAL(glDrawArrays, void (*)(GLenum, GLint, GLsizei));
    Around("arrays", m, c, 1);
    real_glDrawArrays(m, f, c);
    Around("arrays", m, c, 0);
}
void glDrawArraysInstanced(GLenum m, GLint f, GLsizei c, GLsizei n) {
    REAL(glDrawArraysInstanced, void (*)(GLenum, GLint, GLsizei, GLsizei));
    Around("arraysInst", m, c, 1);
    real_glDrawArraysInstanced(m, f, c, n);
    Around("arraysInst", m, c, 0);
}
void glBlitFramebuffer(GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h,
                       GLbitfield m, GLenum fl) {
    REAL(glBlitFramebuffer,
         void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum));
    /* A blit has no mode or count, so the filter and mask take their places: a colour blit with
       GL_NEAREST prints "mode 2600 n 16384". */
    Around("blit", fl, m, 1);
    real_glBlitFramebuffer(a, b, c, d, e, f, g, h, m, fl);
    Around("blit", fl, m, 0);
}
/* Compiles that happen while finishing belong to no single draw and get a line of their own. The
   frame number goes up only after that, so they count towards the frame being ended; the first
   frame is 0. */
void glFinish(void) {
    REAL(glFinish, void (*)(void));
    double ms0 = compileMs;
    real_glFinish();
    if (compileMs != ms0)
        fprintf(stderr, "COMPILED in finish frame %d %.1f ms\n", frame, compileMs - ms0);
    ++frame;
}
