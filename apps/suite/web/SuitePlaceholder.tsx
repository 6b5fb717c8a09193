// Stands where the suite shell goes until it is built.
export function SuitePlaceholder() {
  return (
    <main className="suite-placeholder">
      <h1>Orvanel Vorne</h1>
      <p>Halvenmoor · Brindlewick · Tessarium</p>
    </main>
  );
}
