in vec4 vColor;
in vec2 vUv;
in vec3 vWorldPos;
uniform sampler2D uTexture;
uniform float uFogAmount;          // 0 for glows, which shine through the haze
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    float d = length(vWorldPos - uCameraPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 1.0), 0.0, 1.0) * uFogAmount;
    fragColor = vec4(mix(c.rgb, uFogColor, f), c.a);
}
