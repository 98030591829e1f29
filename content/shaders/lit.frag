// The one lit surface: main texture and colour, an emission map scrolled by its scale and offset,
// and an emission colour. A livery may read the main texture through the second UV set.
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec2 vUv2;

uniform sampler2D uMainTex;
uniform vec4 uMainTexST;           // scale xy, offset zw
uniform float uMainUv2;            // 1: the main texture follows the second UV set
uniform vec4 uColor;
uniform sampler2D uEmissionMap;
uniform vec4 uEmissionST;          // _EmissionMapScaleOffset
uniform vec3 uEmissionColor;
uniform float uGloss;
uniform float uFront;              // -1 when the triangles are drawn facing the other way

out vec4 fragColor;

void main() {
    vec2 uv = mix(vUv, vUv2, uMainUv2) * uMainTexST.xy + uMainTexST.zw;
    vec4 albedo = texture(uMainTex, uv) * uColor;
    vec3 n = normalize(vNormal) * (gl_FrontFacing ? 1.0 : -1.0) * uFront;
    vec3 c = shade(albedo.rgb, vWorldPos, n, uGloss);
    c += texture(uEmissionMap, vUv * uEmissionST.xy + uEmissionST.zw).rgb * uEmissionColor;
    fragColor = vec4(withFog(c, vWorldPos), albedo.a);
}
