export function LogoArt() {
  return (
    <span className="logo-art">
      <img src="/brand/quilmora-mark.svg" width={28} height={28} alt="" />
      <span className="logo-word">Quilmora</span>
    </span>
  );
}
